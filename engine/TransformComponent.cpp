#include "engine/TransformComponent.h"

#include <cmath>

#include "engine/PropertyRegistration.h"

TransformComponent::TransformComponent() { UpdateMatrix(); }

BaseComponent* TransformComponent::Clone() { return new TransformComponent(*this); }

void TransformComponent::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  UpdateMatrix();
}

void TransformComponent::UpdateMatrix() {
  ++changes;
  matrix.m[3] = position.x;
  matrix.m[7] = position.y;
  matrix.m[11] = position.z;
  if (trigStale) {
    const float radians = angle * 3.1415927f / 180.0f;
    cosAngle = std::cos(radians);
    sinAngle = std::sin(radians);
    trigStale = false;
  }
  matrix.m[0] = scale.x * cosAngle;
  matrix.m[1] = -(scale.y * sinAngle);
  matrix.m[4] = scale.x * sinAngle;
  matrix.m[5] = scale.y * cosAngle;
}

int RegisterTransformComponentProperties() {
  using T = TransformComponent;
  RegisterProperty<T>(
      "TransformComponent", PROPERTY_VECTOR3, "Position", [](T& t) { return ToString(t.position); },
      [](T& t, const std::string& text) {
        t.position = FromString<Vector3D>(text);
        t.UpdateMatrix();
      });
  RegisterProperty<T>(
      "TransformComponent", PROPERTY_VECTOR2, "Scale", [](T& t) { return ToString(t.scale); },
      [](T& t, const std::string& text) {
        t.scale = FromString<Vector2D>(text);
        t.UpdateMatrix();
      });
  RegisterProperty<T>(
      "TransformComponent", PROPERTY_FLOAT, "Angle", [](T& t) { return ToString(t.angle); },
      [](T& t, const std::string& text) {
        t.angle = FromString<float>(text);
        t.trigStale = true;
        t.UpdateMatrix();
      });
  return 0;
}

namespace {
const int registered = RegisterTransformComponentProperties();
}

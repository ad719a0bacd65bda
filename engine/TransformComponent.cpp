/*
 * Keeps a transform's matrix in step with its position, scale and angle. Text values come in
 * through the registered setters, which check them, store them and rebuild the matrix. The cosine
 * and sine are cached behind trigStale, so moving or scaling alone costs no trigonometry.
 */
#include "engine/TransformComponent.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/GameObject.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"

// trigStale starts true, so this first build also fills cosAngle and sinAngle.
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
  // Code that writes angle directly must set trigStale too, or the matrix keeps the old rotation.
  if (trigStale) {
    const float radians = angle * 3.1415927f / 180.0f;
    cosAngle = std::cos(radians);
    sinAngle = std::sin(radians);
    trigStale = false;
  }
  // With scale (2, 3) and angle 90 these come to about 0, -3, 2 and 0: x turns onto y.
  matrix.m[0] = scale.x * cosAngle;
  matrix.m[1] = -(scale.y * sinAngle);
  matrix.m[4] = scale.x * sinAngle;
  matrix.m[5] = scale.y * cosAngle;
}

namespace {
// Positions, scales and angles feed every matrix and collision test; a value
// that is not finite (or too large to square) is reported and the old kept.
bool Finite(const TransformComponent& t, const char* key, std::initializer_list<float> values) {
  for (const float v : values) {
    if (std::isfinite(v) && std::fabs(v) <= kMaxTransformValue) continue;
    const std::string who = t.owner ? "Object \"" + t.owner->name + "\"" : std::string("A transform");
    KB_LOG(LOG_ERROR, who << ": \"" << key << "\" is not a usable finite number; the value is ignored");
    return false;
  }
  return true;
}
}  // namespace

int RegisterTransformComponentProperties() {
  using T = TransformComponent;
  RegisterProperty<T>(
      "TransformComponent", PROPERTY_VECTOR3, "Position", [](T& t) { return ToString(t.position); },
      [](T& t, const std::string& text) {
        const Vector3D v = FromString<Vector3D>(text);
        // One bad coordinate refuses the whole vector, so position is never half updated.
        if (!Finite(t, "Position", {v.x, v.y, v.z})) return;
        t.position = v;
        t.UpdateMatrix();
      });
  RegisterProperty<T>(
      "TransformComponent", PROPERTY_VECTOR2, "Scale", [](T& t) { return ToString(t.scale); },
      [](T& t, const std::string& text) {
        const Vector2D v = FromString<Vector2D>(text);
        if (!Finite(t, "Scale", {v.x, v.y})) return;
        t.scale = v;
        t.UpdateMatrix();
      });
  RegisterProperty<T>(
      "TransformComponent", PROPERTY_FLOAT, "Angle", [](T& t) { return ToString(t.angle); },
      [](T& t, const std::string& text) {
        const float a = FromString<float>(text);
        if (!Finite(t, "Angle", {a})) return;
        t.angle = a;
        // Must precede UpdateMatrix, which reads and clears it.
        t.trigStale = true;
        t.UpdateMatrix();
      });
  return 0;
}

namespace {
// Initialising this constant runs the registration during static initialisation, with no explicit
// call needed.
const int registered = RegisterTransformComponentProperties();
}

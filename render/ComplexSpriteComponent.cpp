#include "render/ComplexSpriteComponent.h"

#include "engine/PropertyRegistration.h"

ComplexSpriteComponent::~ComplexSpriteComponent() = default;

int RegisterComplexSpriteComponentProperties() {
  using T = ComplexSpriteComponent;
  const std::string key = "ComplexSpriteComponent";
  RegisterProperty<T>(
      key, PROPERTY_STRING, "Texture", [](T& s) { return s.GetTexture(); },
      [](T& s, const std::string& text) { s.SetTexture(text); });
  RegisterProperty<T>(
      key, PROPERTY_STRING, "PlayLabel", [](T& s) { return s.GetPlayLabel(); },
      [](T& s, const std::string& text) { s.SetPlayLabel(text); });
  RegisterFieldProperty(key, "IsStatic", &T::isStatic);
  RegisterFieldProperty(key, "CollisionIndex", &T::collisionIndex);
  RegisterFieldProperty(key, "CollisionWithVector", &T::collisionWithVector);
  RegisterFieldProperty(key, "CollisionOPCodeVector", &T::collisionOPCodeVector);
  RegisterProperty<T>(
      key, PROPERTY_MATRIX4, "ModelView", [](T& s) { return ToString(s.GetModelView()); },
      [](T& s, const std::string& text) { s.SetModelView(FromString<Matrix4>(text)); });
  return 0;
}

namespace {
const int registered = RegisterComplexSpriteComponentProperties();
}

#include "render/SpriteComponent.h"

#include "engine/PropertyRegistration.h"
#include "render/SpriteRegistry.h"

void SpriteComponent::Initialize() { SpriteRegistry::Instance().AddSprite(this); }

void SpriteComponent::Shutdown() { SpriteRegistry::Instance().RemoveSprite(this); }

void SpriteComponent::Update(float) {}

void SpriteComponent::SetTexture(const std::string& name) {
  if (&name != &textureName) textureName = name;
  texture = SpriteRegistry::Instance().GetTexture(textureName);
}

Matrix4& SpriteComponent::GetWorldMatrix(Matrix4& out) const {
  out = parentMatrix ? (*parentMatrix) * modelView : modelView;
  return out;
}

void RegisterSpriteKeys(const std::string& key, bool withUV) {
  using T = SpriteComponent;
  RegisterProperty<T>(
      key, PROPERTY_STRING, "Texture", [](T& s) { return s.GetTexture(); },
      [](T& s, const std::string& text) { s.SetTexture(text); });
  RegisterProperty<T>(
      key, PROPERTY_MATRIX4, "ModelView", [](T& s) { return ToString(s.GetModelView()); },
      [](T& s, const std::string& text) { s.SetModelView(FromString<Matrix4>(text)); });
  if (!withUV) return;
  RegisterProperty<T>(
      key, PROPERTY_VECTOR2, "ConstBuf", [](T& s) { return ToString(s.GetConstBuf()); },
      [](T& s, const std::string& text) {
        const Vector2D v = FromString<Vector2D>(text);
        s.SetConstBuf(v.x, v.y);
      });
  RegisterProperty<T>(
      key, PROPERTY_VECTOR2, "UVDim", [](T& s) { return ToString(s.GetUVDim()); },
      [](T& s, const std::string& text) {
        const Vector2D v = FromString<Vector2D>(text);
        s.SetUVDim(v.x, v.y);
      });
}

int RegisterSpriteComponentProperties() {
  RegisterSpriteKeys("SpriteComponent", true);
  return 0;
}

namespace {
const int registered = RegisterSpriteComponentProperties();
}

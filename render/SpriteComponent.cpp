/*
 * Ties a textured quad to the registry that lists it for drawing and caches its texture.
 * Initialize and Clone enter a sprite in the newest layer, and Shutdown takes it out. The property
 * setters at the end go through the same methods as code does, so a texture name read from text is
 * also resolved through the cache.
 */
#include "render/SpriteComponent.h"

#include <cstring>
#include <sstream>

#include "engine/PropertyRegistration.h"
#include "render/SpriteRegistry.h"

// The leaving flag is not copied, so a copy made while the source waits for removal does not count
// as waiting itself.
SpriteComponent::SpriteComponent(const SpriteComponent& other)
    : Component<SpriteComponent>(),
      Layer(),
      texture(other.texture),
      modelView(other.modelView),
      uvOffset(other.uvOffset),
      uvSize(other.uvSize),
      tint(other.tint),
      tintAmount(other.tintAmount),
      alpha(other.alpha),
      flipped(other.flipped),
      visible(other.visible),
      textureName(other.textureName),
      afterEffect(other.afterEffect) {}

void SpriteComponent::Initialize() { SpriteRegistry::Instance().AddSprite(this); }

// Registers the copy itself; running Initialize on it as well would list it in the layer twice.
BaseComponent* SpriteComponent::Clone() {
  auto* copy = new SpriteComponent(*this);
  SpriteRegistry::Instance().AddSprite(copy);
  return copy;
}

void SpriteComponent::Shutdown() { SpriteRegistry::Instance().RemoveSprite(this); }

void SpriteComponent::Update(float) {}

void SpriteComponent::SetTexture(const std::string& name) {
  // Called with the sprite's own textureName, this just looks the texture up again.
  if (&name != &textureName) textureName = name;
  // The name is kept even when the lookup gives null, as it does without a renderer or after a
  // failed load.
  texture = SpriteRegistry::Instance().GetTexture(textureName);
}

Matrix4& SpriteComponent::GetWorldMatrix(Matrix4& out) const {
  out = parentMatrix ? (*parentMatrix) * modelView : modelView;
  return out;
}

SpriteInstance SpriteComponent::InstanceRecord(const Matrix4& world) const {
  SpriteInstance r;
  // The length is the destination's, so the record's matrix must not be larger than Matrix4's
  // array.
  std::memcpy(r.world, world.m, sizeof r.world);
  r.uvOffset[0] = uvOffset.x;
  r.uvOffset[1] = uvOffset.y;
  r.uvSize[0] = uvSize.x;
  r.uvSize[1] = uvSize.y;
  r.tint[0] = tint.x;
  r.tint[1] = tint.y;
  r.tint[2] = tint.z;
  r.tintAmount = tintAmount;
  r.alpha = alpha;
  r.flip = flipped ? 1 : 0;
  return r;
}

namespace {

// How many numbers a property text holds ("[1, 2]" and "1 2" alike).
size_t CountNumbers(std::string text) {
  for (char& c : text) {
    if (c == '[' || c == ']' || c == ',') c = ' ';
  }
  std::istringstream in(text);
  size_t n = 0;
  // Counting stops at the first piece that is not a number: "[1, x, 3]" counts as 1.
  for (float v = 0.0f; in >> v;) ++n;
  return n;
}

}  // namespace

// The accessors are virtual, so a derived sprite registered through these keys answers with its
// own overrides.
void RegisterSpriteKeys(const std::string& key, bool withUV) {
  using T = SpriteComponent;
  // A missing member reaches the setters as "0"; as a matrix or a size that
  // would be a zero quad or an empty texture rectangle, so a text with too
  // few numbers keeps the identity matrix and the whole texture.
  RegisterProperty<T>(
      key, PROPERTY_STRING, "Texture", [](T& s) { return s.GetTexture(); },
      [](T& s, const std::string& text) { s.SetTexture(text); });
  RegisterProperty<T>(
      key, PROPERTY_MATRIX4, "ModelView", [](T& s) { return ToString(s.GetModelView()); },
      [](T& s, const std::string& text) {
        if (CountNumbers(text) >= 16) s.SetModelView(FromString<Matrix4>(text));
      });
  if (!withUV) return;
  RegisterProperty<T>(
      key, PROPERTY_VECTOR2, "ConstBuf", [](T& s) { return ToString(s.GetConstBuf()); },
      [](T& s, const std::string& text) {
        // No count is checked here, since a missing member read as 0 is a usable offset.
        const Vector2D v = FromString<Vector2D>(text);
        s.SetConstBuf(v.x, v.y);
      });
  RegisterProperty<T>(
      key, PROPERTY_VECTOR2, "UVDim", [](T& s) { return ToString(s.GetUVDim()); },
      [](T& s, const std::string& text) {
        if (CountNumbers(text) < 2) return;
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

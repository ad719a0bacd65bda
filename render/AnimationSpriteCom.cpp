#include "render/AnimationSpriteCom.h"

#include "engine/PropertyRegistration.h"

int RegisterAnimationSpriteComProperties() {
  using T = AnimationSpriteCom;
  RegisterSpriteKeys("AnimationSpriteComponent", true);
  RegisterProperty<T>(
      "AnimationSpriteComponent", PROPERTY_VECTOR2, "RowCol", [](T& a) { return ToString(a.GetRowCol()); },
      [](T& a, const std::string& text) {
        const Vector2D v = FromString<Vector2D>(text);
        a.SetRowCol(v.x, v.y);
      });
  RegisterProperty<T>(
      "AnimationSpriteComponent", PROPERTY_STRING, "PlayLabel", [](T& a) { return a.GetPlayLabel(); },
      [](T& a, const std::string& text) { a.SetPlayLabel(text); });
  return 0;
}

namespace {
const int registered = RegisterAnimationSpriteComProperties();
}

#pragma once
#include <functional>

#include "engine/Vector2D.h"

class DebugRectComponent;

// How collision boxes are shown without physics knowing the renderer: the
// render layer installs these at start-up (render/DebugRectComponent.cpp).
// With none installed a box has no debug rectangle.
class PhysicsDebugDraw {
 public:
  struct Hooks {
    // A new rectangle of the given size at the given place, or null.
    std::function<DebugRectComponent*(const Vector2D& position, const Vector2D& size)> createRect;
    std::function<void(DebugRectComponent& rect, const Vector2D& center)> placeRect;
    std::function<void(DebugRectComponent& rect, bool visible)> showRect;
    // Out of the drawn list; its object stays.
    std::function<void(DebugRectComponent& rect)> removeRect;
  };

  static void Install(Hooks hooks) { Installed() = std::move(hooks); }
  static Hooks& Installed() {
    static Hooks hooks;
    return hooks;
  }
};

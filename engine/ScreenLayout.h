#pragma once
#include <cstdint>

#include "engine/Vector2D.h"

// Screen-fixed pictures (menus, HUD, covers, overlays) are laid out on a
// 1920x1080 design screen centred on the view. The renderer draws them
// scaled about the view centre by Scale(), the largest factor that keeps the
// design screen inside the game's view, so they fit any window size; the
// world is not scaled. Mouse positions on such pictures go the other way.
class ScreenLayout {
 public:
  static constexpr float kDesignWidth = 1920.0f;
  static constexpr float kDesignHeight = 1080.0f;

  // 1 for a size of zero, so nothing collapses before a window exists.
  static float Scale(uint32_t width, uint32_t height);
  // Of the game size in `Global`.
  static float Scale();
  // A point in view units (view centre at 0) in design units, and back.
  static Vector2D ToDesign(const Vector2D& view);
  static Vector2D ToView(const Vector2D& design);
};

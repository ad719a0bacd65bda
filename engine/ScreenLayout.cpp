/*
 * Converts points between view and design units by one uniform factor taken from the current game
 * size.
 */
#include "engine/ScreenLayout.h"

#include <algorithm>

#include "engine/Global.h"

float ScreenLayout::Scale(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return 1.0f;
  // At 1280x1024 the ratios are 0.667 and 0.948, so the width decides.
  return std::min(static_cast<float>(width) / kDesignWidth, static_cast<float>(height) / kDesignHeight);
}

float ScreenLayout::Scale() { return Scale(Global::gameWidth, Global::gameHeight); }

Vector2D ScreenLayout::ToDesign(const Vector2D& view) {
  const float s = Scale();
  return Vector2D(view.x / s, view.y / s);
}

Vector2D ScreenLayout::ToView(const Vector2D& design) {
  const float s = Scale();
  return Vector2D(design.x * s, design.y * s);
}

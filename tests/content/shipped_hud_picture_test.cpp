// The HUD frame's portrait: the heroine is drawn inside her round frame
// (centre (72, 80), radius 66 in the picture's pixels), nothing of her
// outside it, at its foot or to its left.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/Texture.h"

namespace {

TEST(ShippedHudPicture, ThePortraitStaysInsideItsCircle) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  std::string reason;
  const std::string path = std::string(KIRIBANE_SOURCE_DIR) + "/game/Resources/Textures/UI/HudFrame.png";
  ASSERT_TRUE(Texture::DecodeFile(path, px, w, h, reason)) << reason;
  ASSERT_GE(w, 128);
  ASSERT_GE(h, 160);
  const float cx = 72.0f, cy = 80.0f, radius = 66.0f + 1.5f;  // a pixel and a half of edge smoothing
  int outside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < 128; ++x) {  // left of the bars' slots
      if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius) continue;
      if (px[(static_cast<size_t>(y) * w + x) * 4 + 3] > 8) ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels of the portrait lie outside its circle";
}

}  // namespace

#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ScreenLayout.h"
#include "render/Renderer.h"
#include "render/SpriteComponent.h"
#include "tests/support/LiveGame.h"
#include "tests/render/RenderTestSupport.h"

// The shipped screens drawn on the real GL path at several window sizes. A
// piece's drawn box is where the picture changes when the piece is hidden:
// what a player sees of it, transparent margins left out.
namespace screen_layout {

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // pixels from the top left, inclusive
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.left << ".." << b.right << "] x [" << b.top << ".." << b.bottom << "]";
}

struct Size {
  uint32_t w, h;
};

class ScreenLayoutTestWorld : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    SetPlatformHeadless(false);
    PinGLDriver();
  }
  void TearDown() override { SetPlatformHeadless(true); }

  static GLRenderSystem* GL() {
    Renderer* r = Engine::Instance().renderer;
    return r ? r->renderSystem : nullptr;
  }
  // The frame as it is now; false without GL.
  static bool Picture(std::vector<uint8_t>& rgba, int& w, int& h) {
    Engine::Instance().renderer->Render();
    return GL() && GL()->ReadBackBuffer(rgba, w, h);
  }
  static std::vector<SpriteComponent*> SpritesOf(const std::vector<GameObject*>& objects) {
    std::vector<SpriteComponent*> out;
    for (GameObject* object : objects)
      if (object)
        for (SpriteComponent* sprite : object->GetSpriteComponents()) out.push_back(sprite);
    return out;
  }
  // Renders with the sprites hidden (alpha 0) and puts them back.
  static bool PictureWithout(const std::vector<SpriteComponent*>& sprites, std::vector<uint8_t>& rgba, int& w,
                             int& h) {
    std::vector<float> keep;
    for (SpriteComponent* sprite : sprites) {
      keep.push_back(sprite->alpha);
      sprite->alpha = 0.0f;
    }
    const bool ok = Picture(rgba, w, h);
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->alpha = keep[i];
    return ok;
  }
  // The box of the pixels that the sprites change (a piece drawn partly
  // off-screen shows as cut at the window's edge).
  static Box Drawn(const std::vector<SpriteComponent*>& sprites) {
    std::vector<uint8_t> with, without;
    int w = 0, h = 0;
    if (!Picture(with, w, h) || !PictureWithout(sprites, without, w, h)) return Box{};
    Box b{w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        if (with[i] == without[i] && with[i + 1] == without[i + 1] && with[i + 2] == without[i + 2]) continue;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }
  static Box Drawn(const std::vector<GameObject*>& objects) { return Drawn(SpritesOf(objects)); }
  // A design-screen rectangle (centre, size; y up) in window pixels.
  static Box Expected(float cx, float cy, float w, float h) {
    const float s = ScreenLayout::Scale();
    const float W = static_cast<float>(Global::gameWidth) / 2.0f, H = static_cast<float>(Global::gameHeight) / 2.0f;
    return Box{static_cast<int>(std::floor(W + s * (cx - w / 2))), static_cast<int>(std::floor(H - s * (cy + h / 2))),
               static_cast<int>(std::ceil(W + s * (cx + w / 2))) - 1,
               static_cast<int>(std::ceil(H - s * (cy - h / 2))) - 1};
  }
  // `b` is drawn, inside the window, within `outer` and covers at least
  // `share` of its width and height (a pixel of rounding allowed).
  static void ExpectWithin(const Box& b, const Box& outer, float share, const std::string& what) {
    ASSERT_FALSE(b.Empty()) << what << " is not drawn in the window";
    EXPECT_GE(b.left, std::max(0, outer.left - 1)) << what << " " << b << " in " << outer;
    EXPECT_LE(b.right, std::min<int>(Global::gameWidth - 1, outer.right + 1)) << what << " " << b << " in " << outer;
    EXPECT_GE(b.top, std::max(0, outer.top - 1)) << what << " " << b << " in " << outer;
    EXPECT_LE(b.bottom, std::min<int>(Global::gameHeight - 1, outer.bottom + 1)) << what << " " << b << " in " << outer;
    EXPECT_GE(b.Width() + 1, share * outer.Width()) << what << " " << b << " in " << outer;
    EXPECT_GE(b.Height() + 1, share * outer.Height()) << what << " " << b << " in " << outer;
  }
  static bool Apart(const Box& a, const Box& b) {
    return a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
  }
  static GameObject* Named(const std::string& name) { return GameObjectFactory::Instance().FindByName(name); }
  static bool HasGL() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    return Picture(rgba, w, h);
  }
};

inline std::string SizeName(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

}  // namespace screen_layout

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestPaths.h"

// Frames drawn straight into the window of the offscreen driver (headless
// runs), whose swap does nothing: each frame's work must still reach the
// driver's rasteriser, or the frames pile up in it with their memory.
namespace {

// glibc's heap counters see nothing of AddressSanitizer's own allocator.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapCounted = false;
#else
constexpr bool kHeapCounted = true;
#endif

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

}  // namespace

TEST(FrameMemory, FramesDrawnIntoTheWindowDoNotPileUp) {
  auto r = MakeGLRenderer(320, 180);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  rs.SetDrawToWindow(true);
  TempDir dir;
  ServeRedOverBlue(dir, "rb.png", 64);
  // Large sprites change much of the picture each frame: drawn whole into
  // the window. Small ones change little: drawn in part into it.
  for (const bool large : {true, false}) {
    SCOPED_TRACE(large ? "drawn whole into the window" : "drawn in part");
    std::vector<std::unique_ptr<SpriteComponent>> sprites;
    std::vector<SpriteComponent*> layer;
    for (int i = 0; i < 8; ++i) {
      auto s = std::make_unique<SpriteComponent>();
      s->SetTexture("rb.png");
      s->modelView.m[0] = large ? 200.0f : 40.0f;
      s->modelView.m[5] = large ? 120.0f : 40.0f;
      s->modelView.m[11] = 0.5f - 0.01f * static_cast<float>(i);
      layer.push_back(s.get());
      sprites.push_back(std::move(s));
    }
    SpriteRegistry& registry = SpriteRegistry::Instance();
    registry.AddLayer(layer);
    // Every frame moves the sprites, so every frame is drawn and swapped.
    constexpr int kWarmUp = 100, kFrames = 600;
    size_t before = 0;
    const uint64_t partial = rs.FramesDrawnInPart();
    for (int f = 0; f < kWarmUp + kFrames; ++f) {
      for (size_t i = 0; i < sprites.size(); ++i)
        sprites[i]->modelView.m[12] = static_cast<float>((f * 3 + static_cast<int>(i) * 40) % 300 - 150);
      r->Render();
      if (f + 1 == kWarmUp) before = HeapInUse();
    }
    EXPECT_TRUE(rs.DrewToWindow());
    EXPECT_EQ(rs.FramesDrawnInPart() > partial, !large);
    const double grownMB = (static_cast<double>(HeapInUse()) - static_cast<double>(before)) / (1 << 20);
    EXPECT_LT(grownMB, 8.0) << "the driver's heap grew over " << kFrames << " frames";
    registry.RemoveLayer(layer);
    registry.ReleaseTextures();
  }
}

// A frame drawn straight into the window needs no back buffer of the
// window's size beside it (the driver fills a target when it is made): it is
// made when a frame is first drawn into it, and then shows that frame.
TEST(FrameMemory, FramesDrawnIntoTheWindowHoldNoBackBuffer) {
  auto r = MakeGLRenderer(1920, 1080);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  rs.SetDrawToWindow(true);
  // A small pulsing sprite: its frames are drawn in part, into the window too.
  TempDir dir;
  ServeRedOverBlue(dir, "rb.png", 16);
  SpriteComponent pulse;
  pulse.SetTexture("rb.png");
  pulse.modelView.m[0] = pulse.modelView.m[5] = 60.0f;
  std::vector<SpriteComponent*> layer = {&pulse};
  SpriteRegistry::Instance().AddLayer(layer);
  const uint64_t partial = rs.FramesDrawnInPart();
  for (int f = 0; f < 6; ++f) {
    pulse.alpha = 1.0f - 0.1f * static_cast<float>(f);
    r->Render();
  }
  ASSERT_TRUE(rs.DrewToWindow());
  EXPECT_GT(rs.FramesDrawnInPart(), partial);
  const size_t direct = HeapInUse();
  rs.SetDrawToWindow(false);
  r->Render();
  ASSERT_FALSE(rs.DrewToWindow());
  const double madeMB = (static_cast<double>(HeapInUse()) - static_cast<double>(direct)) / (1 << 20);
  if (kHeapCounted) {
    EXPECT_GT(madeMB, 7.5) << "a back buffer of 1920x1080 was held while every frame went to the window";
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(rs.ReadBackBuffer(rgba, w, h));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  SpriteRegistry::Instance().RemoveLayer(layer);
  SpriteRegistry::Instance().ReleaseTextures();
}


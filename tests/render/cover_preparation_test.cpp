// Pictures under a full-screen cover: the cover is ready on its first frame
// and hides what is under it; what it hides (and what is named as showing
// soon) is made ready under it one upload or one mipmap build a frame, and
// shows as if it had been drawn at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

std::vector<uint8_t> BackBuffer(GLRenderSystem& rs) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  rs.ReadBackBuffer(rgba, w, h);
  return rgba;
}

// A scene of three pictures under a cover that fills the 64 x 64 area, and
// one more that is not shown yet.
struct CoveredScene {
  TempDir dir;
  SpriteComponent cover, soon;
  std::vector<SpriteComponent> under = std::vector<SpriteComponent>(3);
  std::vector<SpriteComponent*> layer;

  CoveredScene() {
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255}, green[4] = {0, 255, 0, 255},
                  grey[4] = {90, 90, 90, 160}, white[4] = {255, 255, 255, 255};
    WriteTwoColourPng(dir.File("cover.png"), 32, 32, red, red);
    WriteTwoColourPng(dir.File("a.png"), 32, 32, blue, green);
    WriteTwoColourPng(dir.File("b.png"), 64, 64, green, grey);
    WriteTwoColourPng(dir.File("c.png"), 48, 40, grey, blue);
    WriteTwoColourPng(dir.File("soon.png"), 16, 16, white, blue);
    PathResolver::Instance().SetDataRoot(dir.Path());
    const char* names[] = {"a.png", "b.png", "c.png"};
    const float sizes[][2] = {{40, 40}, {16, 16}, {30, 50}};  // b is drawn at a quarter: it needs mipmaps
    for (size_t i = 0; i < under.size(); ++i) {
      under[i].SetTexture(names[i]);
      under[i].modelView.m[0] = sizes[i][0];
      under[i].modelView.m[5] = sizes[i][1];
      under[i].modelView.m[3] = -10.0f + 10.0f * static_cast<float>(i);
      under[i].modelView.m[11] = 0.5f;  // drawn before the cover
      layer.push_back(&under[i]);
    }
    soon.SetTexture("soon.png");
    soon.modelView.m[0] = soon.modelView.m[5] = 20.0f;
    soon.modelView.m[11] = 0.4f;
    soon.visible = false;
    layer.push_back(&soon);
    cover.SetTexture("cover.png");
    cover.modelView.m[0] = cover.modelView.m[5] = 64.0f;
    layer.push_back(&cover);
    SpriteRegistry::Instance().AddLayer(layer);
  }
  ~CoveredScene() {
    SpriteRegistry::Instance().RemoveLayer(layer);
    SpriteRegistry::Instance().ReleaseTextures();
  }
  std::vector<Texture*> Prepared() {
    std::vector<Texture*> all;
    for (SpriteComponent& s : under) all.push_back(s.texture);
    all.push_back(soon.texture);
    return all;
  }
  int ResidentCount() {
    int n = 0;
    for (Texture* t : Prepared()) n += t->Resident() && t->GLName() ? 1 : 0;
    return n;
  }
  int MipmappedCount() {
    int n = 0;
    for (Texture* t : Prepared()) n += t->HasMipmaps() ? 1 : 0;
    return n;
  }
};

TEST(CoverPreparation, ACoverIsReadyOnItsFirstFrameAndHidesWhatIsUnder) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  CoveredScene scene;
  rs.Render();
  EXPECT_TRUE(scene.cover.texture->Resident());
  EXPECT_TRUE(scene.cover.texture->Opaque());
  EXPECT_EQ(scene.ResidentCount(), 0);  // nothing under it waited to be drawn
  const Pixel p = ReadPixel(rs, 32, 32);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.b, 0);
}

TEST(CoverPreparation, WhatACoverHidesIsMadeReadyAPictureAFrameAndShowsAsIfDrawnAtOnce) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  CoveredScene scene;
  rs.PrepareUnderCover({scene.soon.texture});
  int frames = 0, resident = 0, work = 0;
  Texture* quartered = scene.under[1].texture;
  while (frames < 100 && (resident < 4 || !quartered->HasMipmaps())) {
    // Moving a little, so every frame is drawn; the workers get time to decode.
    scene.cover.modelView.m[0] = frames % 2 ? 66.0f : 64.0f;
    rs.Render();
    ++frames;
    resident = scene.ResidentCount();
    const int now = resident + scene.MipmappedCount();
    EXPECT_LE(now, work + 1) << "frame " << frames << ": more than one upload or mipmap build";
    work = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(resident, 4);
  EXPECT_TRUE(quartered->HasMipmaps());
  EXPECT_TRUE(scene.cover.texture->Resident());
  EXPECT_EQ(ReadPixel(rs, 32, 32).r, 255);  // all the while under the cover

  // The cover goes and the picture shows: the same as drawn from nothing.
  scene.cover.visible = false;
  scene.soon.visible = true;
  rs.Render();
  const std::vector<uint8_t> prepared = BackBuffer(rs);
  for (Texture* t : scene.Prepared()) rs.EvictTexture(t);
  scene.cover.modelView.m[0] = 64.0f;  // a changed frame, drawn again
  rs.Render();
  EXPECT_EQ(scene.ResidentCount(), 4);
  EXPECT_TRUE(BackBuffer(rs) == prepared);
}

TEST(CoverPreparation, NothingIsPreparedOutsideItsWindow) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  CoveredScene scene;
  // Not asked for (a cover that simply stays), or asked for too long ago.
  for (bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked long ago" : "never asked");
    if (asked) rs.PrepareUnderCover({scene.soon.texture});
    for (uint64_t i = 0; i < GLRenderSystem::kPrepareFrames; ++i) {
      scene.cover.modelView.m[0] = i % 2 ? 66.0f : 64.0f;
      rs.Render();
    }
    for (Texture* t : scene.Prepared()) rs.EvictTexture(t);
    for (int i = 0; i < 20; ++i) {
      scene.cover.modelView.m[0] = i % 2 ? 66.0f : 64.0f;
      rs.Render();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(scene.ResidentCount(), 0);
    EXPECT_EQ(rs.PicturesHeld(), 0u);
  }
}

}  // namespace

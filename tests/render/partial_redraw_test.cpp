// A frame that changes only a few sprites is drawn again only where they
// were and are, into the window that holds the shown picture: every such
// frame has the pixels of the same frame drawn whole. The odd moments: a
// changed sprite moving far, a change under a see-through picture's cut, the
// window resized between two such frames, a frame changing wholly after them.
#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "render/GLRenderWindow.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/PrivateXServer.h"

namespace {

std::vector<uint8_t> BackBuffer(GLRenderSystem& rs) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_TRUE(rs.ReadBackBuffer(rgba, w, h));
  return rgba;
}

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return n;
}

// The frame as drawn, against the same frame drawn again whole.
int DifferingFromWhole(GLRenderSystem& rs) {
  const std::vector<uint8_t> drawn = BackBuffer(rs);
  std::vector<uint8_t> whole;
  int w = 0, h = 0;
  EXPECT_TRUE(rs.ReadShownDrawnWhole(whole, w, h));
  return Differing(drawn, whole);
}

void Place(SpriteComponent& s, float x, float y, float w, float h) {
  s.modelView = Matrix4{};
  s.modelView.m[0] = w;
  s.modelView.m[5] = h;
  s.modelView.m[3] = x;
  s.modelView.m[7] = y;
}

class PartialRedraw : public testing::Test {
 protected:
  void SetUp() override {
    r = MakeGLRenderer(512, 320);
    if (!r) return;
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    const uint8_t half[4] = {0, 255, 0, 128}, clear[4] = {0, 0, 0, 0};
    WriteTwoColourPng(dir.File("rb.png"), 8, 8, red, blue);
    // See-through but for its top half: drawn with its scissor cut.
    WriteTwoColourPng(dir.File("top.png"), 64, 64, half, clear);
    PathResolver::Instance().SetDataRoot(dir.Path());
    back.SetTexture("rb.png");
    Place(back, 0, 0, 512, 320);
    back.alpha = 0.5f;  // the clear colour shows through: any stale pixel differs
    glass.SetTexture("top.png");
    Place(glass, 40, 10, 240, 200);
    pulse.SetTexture("rb.png");
    Place(pulse, -60, -30, 24, 24);
    layer = {&back, &pulse, &glass};
    SpriteRegistry::Instance().AddLayer(layer);
  }
  void TearDown() override {
    if (!r) return;
    SpriteRegistry::Instance().RemoveLayer(layer);
    SpriteRegistry::Instance().ReleaseTextures();
  }
  // Frames until the pictures are made and the frame rests.
  void Settle() {
    for (int i = 0; i < 3; ++i) r->Render();
  }
  std::unique_ptr<Renderer> r;
  TempDir dir;
  SpriteComponent back, glass, pulse;
  std::vector<SpriteComponent*> layer;
};

}  // namespace

TEST_F(PartialRedraw, SmallChangesKeepTheWholeFramesPixels) {
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  struct Step {
    const char* what;
    float alpha, x, y, size;
  };
  const Step steps[] = {
      {"fading", 0.8f, -60, -30, 24},         {"fading more", 0.4f, -60, -30, 24},
      {"moved far", 0.4f, 90, 50, 24},        {"under the cut picture", 0.7f, 60, 40, 20},
      {"grown and moved", 0.9f, -90, 60, 30}, {"back", 1.0f, -60, -30, 24},
  };
  Settle();
  ASSERT_TRUE(rs.DrewToWindow());
  const uint64_t partial = rs.FramesDrawnInPart();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    pulse.alpha = s.alpha;
    Place(pulse, s.x, s.y, s.size, s.size);
    r->Render();
    EXPECT_TRUE(rs.DrewToWindow());
    EXPECT_EQ(DifferingFromWhole(rs), 0);
  }
  // The window keeps its picture after a swap: each is drawn only in part.
  EXPECT_EQ(rs.FramesDrawnInPart(), partial + std::size(steps));
}

TEST_F(PartialRedraw, CutPictureChangingIsDrawnInPartToo) {
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  Place(glass, 60, 40, 60, 60);
  Settle();
  const uint64_t partial = rs.FramesDrawnInPart();
  for (const float a : {0.9f, 0.5f, 0.2f}) {
    glass.alpha = a;
    r->Render();
    EXPECT_EQ(DifferingFromWhole(rs), 0) << a;
  }
  EXPECT_EQ(rs.FramesDrawnInPart(), partial + 3);
}

TEST_F(PartialRedraw, AResizeOrAWholeChangeDrawsTheFrameWhole) {
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  Settle();
  pulse.alpha = 0.7f;
  r->Render();
  pulse.alpha = 0.6f;
  r->Render();
  const uint64_t partial = rs.FramesDrawnInPart();
  ASSERT_GT(partial, 0u);

  // Resized between two small changes: the new back buffer holds nothing yet.
  SDL_SetWindowSize(r->window->Handle(), 640, 400);
  r->FitToWindow();
  pulse.alpha = 0.5f;
  r->Render();
  EXPECT_EQ(rs.FramesDrawnInPart(), partial);
  EXPECT_EQ(DifferingFromWhole(rs), 0);
  pulse.alpha = 0.4f;
  r->Render();
  EXPECT_EQ(DifferingFromWhole(rs), 0);

  // Everything changes: the frame is drawn whole.
  const uint64_t before = rs.FramesDrawnInPart();
  back.alpha = 0.9f;
  r->Render();
  EXPECT_EQ(rs.FramesDrawnInPart(), before);
  EXPECT_EQ(DifferingFromWhole(rs), 0);
}

// A window whose picture a swap loses, with no copy of a part to show it
// by, or drawing in part switched off (to measure whole frames): every frame
// is drawn whole, as before.
TEST_F(PartialRedraw, WholeFramesWhereTheWindowLosesItsPictureOrWhenAsked) {
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  for (const bool losesPicture : {true, false}) {
    SCOPED_TRACE(losesPicture ? "the window loses its picture" : "drawing in part switched off");
    rs.SetWindowKeepsPicture(!losesPicture);
    rs.SetDrawingInPart(losesPicture);
    Settle();
    const uint64_t partial = rs.FramesDrawnInPart();
    for (const float a : {0.9f, 0.5f, 0.2f}) {
      pulse.alpha = a;
      r->Render();
      EXPECT_EQ(DifferingFromWhole(rs), 0) << a;
    }
    EXPECT_EQ(rs.FramesDrawnInPart(), partial);
    EXPECT_TRUE(rs.DrewToWindow());
  }
}

#if KIRIBANE_TEST_X11
#include "tests/support/WindowGrab.h"  // last: Xlib's macros

namespace {

// The fixture's window on a private X server: a swap loses its picture, and
// frames drawn in part are shown by copying the part.
class PartialRedrawOnX : public PartialRedraw {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("DISPLAY")) display = d;
    x = std::make_unique<PrivateXServer>("1280x800x24");
    if (x->display.empty()) return;
    setenv("DISPLAY", x->display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    PartialRedraw::SetUp();
  }
  void TearDown() override {
    PartialRedraw::TearDown();
    r.reset();  // its window goes before the server
    x.reset();
    if (display) setenv("DISPLAY", display->c_str(), 1);
    else unsetenv("DISPLAY");
  }
  std::vector<uint8_t> Shown() { return GrabWindow(r->window->Handle()); }
  std::unique_ptr<PrivateXServer> x;
  std::optional<std::string> display;
};

}  // namespace

TEST_F(PartialRedrawOnX, TheWindowShowsEachFrameAsDrawnWhole) {
  if (!x || x->display.empty()) GTEST_SKIP() << "no Xvfb";
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  ASSERT_TRUE(rs.RenderWindow()->ShowsPartOfBackBuffer());
  Settle();
  const uint64_t partial = rs.FramesDrawnInPart();
  struct Step {
    const char* what;
    float alpha, x, y;
    bool whole;  // the backdrop changes too
  };
  const Step steps[] = {
      {"first change, drawn whole and copied", 0.8f, -60, -30, false},
      {"fading", 0.4f, -60, -30, false},
      {"moved far", 0.4f, 150, 90, false},
      {"under the cut picture", 0.7f, 60, 40, false},
      {"everything, swapped", 0.9f, 60, 40, true},
      {"after a swap", 0.3f, 60, 40, false},
      {"and after that", 0.6f, -100, 20, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    pulse.alpha = s.alpha;
    Place(pulse, s.x, s.y, 24, 24);
    if (s.whole) back.alpha = back.alpha > 0.6f ? 0.5f : 0.7f;
    r->Render();
    std::vector<uint8_t> whole;
    int w = 0, h = 0;
    ASSERT_TRUE(rs.ReadShownDrawnWhole(whole, w, h));
    EXPECT_EQ(Differing(Shown(), whole), 0);
  }
  // Drawn in part: each but the first and the one after the swap, and the swap.
  EXPECT_EQ(rs.FramesDrawnInPart(), partial + 4);
}

// A window of another size than the picture: drawn in part into the back
// buffer, and only that part stretched into the window and copied. The
// window shows what a whole stretch of the same frame shows.
TEST_F(PartialRedrawOnX, AStretchedWindowShowsEachFrameAsStretchedWhole) {
  if (!x || x->display.empty()) GTEST_SKIP() << "no Xvfb";
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  for (const int width : {600, 400}) {
    SCOPED_TRACE(width);
    SDL_SetWindowSize(r->window->Handle(), width, width * 5 / 8);
    r->FitToWindow();
    Settle();
    ASSERT_FALSE(rs.DrewToWindow());
    const uint64_t partial = rs.FramesDrawnInPart();
    const float steps[][3] = {{0.8f, -60, -30}, {0.4f, -60, -30}, {0.4f, 150, 90}, {0.7f, 60, 40}, {0.2f, -101, 13}};
    for (const auto& s : steps) {
      pulse.alpha = s[0];
      Place(pulse, s[1], s[2], 24, 24);
      r->Render();
      const std::vector<uint8_t> shown = Shown();
      rs.Repaint();  // shown again whole
      rs.Present();
      EXPECT_EQ(Differing(shown, Shown()), 0) << s[0] << " at " << s[1] << ", " << s[2];
    }
    EXPECT_EQ(rs.FramesDrawnInPart(), partial + std::size(steps));
  }
}
#endif

// The shipped main menu's title, drawn again each frame only where its
// pulsing prompt changed, has every frame's pixels of the same frame drawn
// whole: faded in, the prompt pulsing, then a key, the backdrop sliding in;
// offscreen, and in a real window on a private X server, straight or
// stretched, where what the window shows is read back.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/GLRenderSystem.h"
#include "render/GLRenderWindow.h"
#include "render/Renderer.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/LiveGame.h"
#include "tests/support/PrivateXServer.h"

namespace {

GLRenderSystem* GL() {
  Renderer* renderer = Engine::Instance().renderer;
  return renderer ? renderer->renderSystem : nullptr;
}

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return n;
}

class ShippedTitle : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SetPlatformHeadless(false);
    PinGLDriver();
    game = std::make_unique<LiveGame>(GetParam(), GetParam() * 9 / 16, LiveGame::Start::Gameplay);
  }
  void TearDown() override {
    game.reset();
    SetPlatformHeadless(true);
  }
  // A frame, then its picture against the same frame drawn whole.
  void FrameKeepsThePicture(const std::string& what) {
    GLRenderSystem& gl = *GL();
    const uint64_t partial = gl.FramesDrawnInPart();
    game->Frame();
    if (gl.FramesDrawnInPart() == partial) return;  // drawn whole
    std::vector<uint8_t> drawn, whole;
    int w = 0, h = 0;
    ASSERT_TRUE(gl.ReadBackBuffer(drawn, w, h));
    ASSERT_TRUE(gl.ReadShownDrawnWhole(whole, w, h));
    EXPECT_EQ(Differing(drawn, whole), 0) << what << ", frame " << game->frame;
  }
  std::unique_ptr<LiveGame> game;
};

}  // namespace

TEST_P(ShippedTitle, PromptDrawnInPartKeepsEveryFramesPixels) {
  if (!GL() || !GL()->HasGL()) GTEST_SKIP() << "no GL on this machine";
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
  game->Frames(60);  // its pictures made, faded in
  const uint64_t partial = GL()->FramesDrawnInPart();
  for (int i = 0; i < 40; ++i) FrameKeepsThePicture("the prompt pulsing");
  EXPECT_GE(GL()->FramesDrawnInPart(), partial + 30) << "the pulsing prompt is not drawn in part";
  game->Send("down SPACE");
  FrameKeepsThePicture("the key");
  game->Send("up SPACE");
  for (int i = 0; i < 60; ++i) FrameKeepsThePicture("the backdrop sliding in");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShippedTitle, testing::Values(640, 1920),
                         [](const testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

#if KIRIBANE_TEST_X11
#include "tests/support/WindowGrab.h"  // last: Xlib's macros

namespace {

struct OnX {
  int width;
  bool windowManager;  // which makes the window smaller than the picture: stretched
};

class ShippedTitleOnX : public testing::TestWithParam<OnX> {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("DISPLAY")) display = d;
    x = std::make_unique<PrivateXServer>("1920x1080x24", GetParam().windowManager);
    if (x->display.empty()) return;
    setenv("DISPLAY", x->display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SetPlatformHeadless(false);
    PinGLDriver();
    game = std::make_unique<LiveGame>(GetParam().width, GetParam().width * 9 / 16, LiveGame::Start::Gameplay);
  }
  void TearDown() override {
    game.reset();
    x.reset();
    SetPlatformHeadless(true);
    if (display) setenv("DISPLAY", display->c_str(), 1);
    else unsetenv("DISPLAY");
  }
  std::vector<uint8_t> Shown() { return GrabWindow(Engine::Instance().renderer->window->Handle()); }
  // A frame, then what the window shows against the same frame shown whole:
  // drawn again whole when it went straight into the window, stretched
  // again whole when it went through the back buffer.
  void FrameShowsThePicture(const std::string& what) {
    GLRenderSystem& gl = *GL();
    const uint64_t partial = gl.FramesDrawnInPart();
    game->Frame();
    if (gl.FramesDrawnInPart() == partial) return;  // drawn whole
    const std::vector<uint8_t> shown = Shown();
    std::vector<uint8_t> whole;
    if (gl.DrewToWindow()) {
      int w = 0, h = 0;
      ASSERT_TRUE(gl.ReadShownDrawnWhole(whole, w, h));
    } else {
      std::vector<uint8_t> drawn, drawnWhole;
      int w = 0, h = 0;
      ASSERT_TRUE(gl.ReadBackBuffer(drawn, w, h));
      gl.Repaint();
      gl.Present();  // the same frame, stretched whole
      whole = Shown();
      ASSERT_TRUE(gl.ReadShownDrawnWhole(drawnWhole, w, h));
      EXPECT_EQ(Differing(drawn, drawnWhole), 0) << what << " (drawn), frame " << game->frame;
    }
    EXPECT_EQ(Differing(shown, whole), 0) << what << ", frame " << game->frame;
  }
  std::unique_ptr<PrivateXServer> x;
  std::optional<std::string> display;
  std::unique_ptr<LiveGame> game;
};

}  // namespace

TEST_P(ShippedTitleOnX, PromptShownInPartKeepsEveryFramesPixels) {
  if (!x || x->display.empty()) GTEST_SKIP() << "no Xvfb";
  if (!GL() || !GL()->HasGL()) GTEST_SKIP() << "no GL on this machine";
  ASSERT_TRUE(GL()->RenderWindow()->ShowsPartOfBackBuffer());
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
  game->Frames(60);
  EXPECT_EQ(GL()->DrewToWindow(), !GetParam().windowManager);
  const uint64_t partial = GL()->FramesDrawnInPart();
  for (int i = 0; i < 40; ++i) FrameShowsThePicture("the prompt pulsing");
  EXPECT_GE(GL()->FramesDrawnInPart(), partial + 30) << "the pulsing prompt is not drawn in part";
  game->Send("down SPACE");
  FrameShowsThePicture("the key");
  game->Send("up SPACE");
  for (int i = 0; i < 60; ++i) FrameShowsThePicture("the backdrop sliding in");
}

INSTANTIATE_TEST_SUITE_P(Windows, ShippedTitleOnX, testing::Values(OnX{640, false}, OnX{1920, false}, OnX{1920, true}),
                         [](const testing::TestParamInfo<OnX>& info) {
                           return "At" + std::to_string(info.param.width) +
                                  (info.param.windowManager ? "Stretched" : "");
                         });
#endif

// The shipped main menu's title, drawn again each frame only where its
// pulsing prompt changed, has every frame's pixels of the same frame drawn
// whole: faded in, the prompt pulsing, then a key, the backdrop sliding in.
#include <memory>
#include <string>
#include <vector>

#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/LiveGame.h"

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

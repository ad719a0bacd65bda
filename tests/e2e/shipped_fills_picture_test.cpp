// The shipped screens drawn with fewer fills look the same: at 640x360,
// 1280x720 and 1920x1080, the main menu, 1-1, the boss level and the victory
// screen's cross-fades give the same frame with their sprites cut to their
// pictures' content as without, and shade fewer fragments; drawn straight
// into the window as drawn offscreen and copied; the victory screen's opaque
// shore hides the level under it.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "flow/VictoryState.h"
#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "render/SpriteComponent.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/LiveGame.h"

namespace {

struct Frame {
  std::vector<uint8_t> rgba;
  double fills = 0.0;  // fragments a pixel of the game area
};

GLRenderSystem* GL() {
  Renderer* renderer = Engine::Instance().renderer;
  return renderer ? renderer->renderSystem : nullptr;
}

// The current frame drawn again (nothing updated), cut or not, straight
// into the window or into the back buffer and copied.
Frame Draw(bool cut, bool direct = true) {
  GLRenderSystem& gl = *GL();
  gl.SetQuadTrimming(cut);
  gl.SetDrawToWindow(direct);
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_SAMPLES_PASSED, query);
  Engine::Instance().renderer->Render();
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint64 samples = 0;
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
  glDeleteQueries(1, &query);
  Frame f;
  f.fills = static_cast<double>(samples) / (static_cast<double>(Global::gameWidth) * Global::gameHeight);
  int w = 0, h = 0;
  gl.ReadBackBuffer(f.rgba, w, h);
  EXPECT_EQ(gl.DrewToWindow(), direct);
  gl.SetQuadTrimming(true);
  gl.SetDrawToWindow(true);
  return f;
}

int Differing(const Frame& a, const Frame& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
  return n + static_cast<int>(a.rgba.size() != b.rgba.size());
}

// The frame as shipped (cut, into the window) against it without the cuts
// (which shade fewer fragments where a see-through picture shows) and drawn
// offscreen and copied; its fills are returned.
double SamePicture(const char* what, bool seeThrough = true) {
  SCOPED_TRACE(what);
  Draw(true);  // what the frame asks for first is made: pictures, mipmaps
  Draw(true);
  const Frame shipped = Draw(true), whole = Draw(false), offscreen = Draw(true, false), again = Draw(true);
  EXPECT_EQ(Differing(shipped, again), 0) << "the frame changed by itself";
  EXPECT_FALSE(shipped.rgba.empty());
  EXPECT_LE(Differing(shipped, whole), 4);
  EXPECT_EQ(Differing(shipped, offscreen), 0);
  if (seeThrough) {
    EXPECT_LT(shipped.fills, whole.fills);
  } else {
    EXPECT_EQ(shipped.fills, whole.fills);
  }
  return shipped.fills;
}

enum class Screen { Menu, Level, BossAndVictory };

class ShippedFills : public testing::TestWithParam<std::tuple<Screen, int>> {
 protected:
  void SetUp() override {
    SetPlatformHeadless(false);
    PinGLDriver();
    const int width = std::get<1>(GetParam());
    game = std::make_unique<LiveGame>(width, width * 9 / 16, LiveGame::Start::Gameplay);
  }
  void TearDown() override {
    game.reset();
    SetPlatformHeadless(true);
  }
  std::unique_ptr<LiveGame> game;
};

VictoryState* Victory() {
  auto& stack = StateManager::Instance().subStates;
  return stack.empty() ? nullptr : dynamic_cast<VictoryState*>(stack.back());
}

}  // namespace

TEST_P(ShippedFills, CutSpritesAndDrawingIntoTheWindowKeepThePicture) {
  if (!GL() || !GL()->HasGL()) GTEST_SKIP() << "no GL on this machine";
  switch (std::get<0>(GetParam())) {
    case Screen::Menu:
      StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
      game->Frames(240);  // opened, its buttons out
      SamePicture("main menu");
      break;
    case Screen::Level:
      ASSERT_TRUE(game->RunUntil(LiveGame::PlayerInControl).met);
      game->Frames(30);
      SamePicture("1-1");
      break;
    case Screen::BossAndVictory: {
      const std::string boss = "prefab/level_boss.json";
      LiveGame::Game()->GoToLevel(boss);
      game->Frames(3);
      ASSERT_TRUE(game->RunUntil([&] { return LiveGame::Game()->levelPath == boss && LiveGame::PlayerInControl(); }).met);
      game->Frames(30);
      SamePicture("the boss level");
      StateManager::Instance().PushSubState(StateFactory::Instance().Create("VictoryState"));
      game->Frames(5);
      ASSERT_NE(Victory(), nullptr);
      // The sunset shore is opaque: the level under it is not drawn.
      EXPECT_LE(SamePicture("the shore", false), 1.2);
      game->Tap("RETURN");
      game->Frames(25);
      EXPECT_LE(SamePicture("the heroes fading in"), 1.5);
      game->RunUntil([] { return Victory() && Victory()->step == 2; }, 200);
      game->Tap("RETURN");
      game->RunUntil([] { return Victory() && Victory()->step == 5; }, 300);
      game->Frames(30);
      EXPECT_LE(SamePicture("the closing card fading in"), 2.5);
      break;
    }
  }
}

std::string SizeName(const testing::TestParamInfo<std::tuple<Screen, int>>& info) {
  static const char* const names[] = {"Menu", "Level1_1", "BossAndVictory"};
  return std::string(names[static_cast<int>(std::get<0>(info.param))]) + "At" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShippedFills,
                         testing::Combine(testing::Values(Screen::Menu, Screen::Level, Screen::BossAndVictory),
                                          testing::Values(640, 1280, 1920)),
                         SizeName);

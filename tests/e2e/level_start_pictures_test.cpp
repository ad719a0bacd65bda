// A shipped level starts behind the doors' cover: its first frame waits for
// none of the level's pictures, and while the doors close and open over it
// the level's pictures and the heroine's are made ready, so the frame that
// first shows the level has every picture it draws (none blank, none waited
// for). Entered from the main menu, the doors' curtain the menu closed is
// kept across the change of state, so the level's first frame has it. A foe
// in view that shows itself only once the doors open (the boss's small
// tentacles) has its pictures made ready under the cover too. Once all is
// ready, the hidden level is drawn once under the doors where nothing shows
// it, so that the driver's first use of its draws falls under the cover, not
// in the frame the doors part.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteComponent.h"
#include "render/Texture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/LiveGame.h"

namespace {

GLRenderSystem* GL() {
  Renderer* renderer = Engine::Instance().renderer;
  return renderer ? renderer->renderSystem : nullptr;
}

// The pictures the last frame's plan puts in the view (or would, but for the
// cover): how many there are, how many have their storage, and how many of
// the level's scenery (its forest pictures). Those parked outside the view are
// never made.
struct PlanPictures {
  int all = 0, ready = 0, scenery = 0, sceneryReady = 0;
};

PlanPictures Pictures(const GLRenderSystem& gl) {
  PlanPictures p;
  for (const DrawCommand& c : gl.plan.commands) {
    if (!c.texture || c.texture->Source().empty() || !gl.CommandOnScreen(c)) continue;
    const bool ready = c.texture->Resident() && c.texture->GLName();
    const bool scenery = c.texture->Source().find("/Forest/") != std::string::npos;
    p.all += 1;
    p.ready += ready;
    p.scenery += scenery;
    p.sceneryReady += scenery && ready;
  }
  return p;
}

// The shipped game live at 640x360 on the GL path, in its gameplay state.
class LevelStartPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatformHeadless(false);
    PinGLDriver();
    live = std::make_unique<LiveGame>(640, 360, LiveGame::Start::Gameplay);
    if (!GL() || !GL()->HasGL()) GTEST_SKIP() << "no GL on this machine";
  }
  // Plays until the first level is live.
  bool ReachLevel() {
    for (int i = 0; i < 10 && !(LiveGame::Game() && LiveGame::Game()->levelLive); ++i) live->Frames(1);
    return LiveGame::Game() && LiveGame::Game()->levelLive;
  }
  std::unique_ptr<LiveGame> live;
};

TEST_F(LevelStartPictures, NoPictureIsWaitedForAndEveryOneIsReadyWhenTheDoorsOpen) {
  ASSERT_TRUE(ReachLevel());
  live->Frames(1);  // the level's first drawn frame: the cover and the open doors
  const PlanPictures first = Pictures(*GL());
  ASSERT_GE(first.scenery, 2);
  EXPECT_LE(first.sceneryReady, 1) << "the first frame waited for the level's pictures";

  ScoreManager& score = ScoreManager::Instance();
  PlanPictures lastCovered = first;
  int frames = 0;
  while (score.step == SCORE_DOORS_CLOSE && frames++ < 600) {
    lastCovered = Pictures(*GL());
    std::this_thread::sleep_for(std::chrono::milliseconds(15));  // time for the workers
    live->Frames(1);
  }
  ASSERT_EQ(score.step, SCORE_DOORS_OPEN);
  EXPECT_EQ(lastCovered.ready, lastCovered.all) << "pictures left to wait for as the doors open";
  const GameObject* player = GameObjectFactory::Instance().FindByName("Player");
  ASSERT_NE(player, nullptr);
  for (const SpriteComponent* sprite : player->GetSpriteComponents()) {
    EXPECT_TRUE(sprite->texture && sprite->texture->Resident()) << sprite->textureName;
  }
}

const Texture* Picture(const std::string& file) {
  const auto& textures = SpriteRegistry::Instance().textures;
  const auto it = textures.find(file);
  return it == textures.end() ? nullptr : it->second;
}

TEST_F(LevelStartPictures, FromTheMenuTheCurtainOutlivesTheMenuAndNothingElseDoes) {
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
  live->Frames(2);
  // Play, once the menu's buttons take it: the menu's doors close over it
  // and open onto their cover, then the gameplay state starts and its level
  // loads and draws its first frame.
  for (int i = 0; i < 1200 && !LiveGame::Game(); ++i) {
    if (i % 20 == 19) live->Send("down RETURN");
    if (i % 20 == 0) live->Send("up RETURN");
    GL()->TakePictureWork();
    live->Frame();
  }
  ASSERT_TRUE(LiveGame::Game() && LiveGame::Game()->levelLive);
  live->Frame();  // the level's first drawn frame
  for (const std::string& work : GL()->TakePictureWork().pictures) {
    for (const char* file : {"UI/LoadBack.png", "UI/DoorLeft.png", "UI/DoorRight.png"})
      EXPECT_EQ(work.find(file), std::string::npos) << work << ": let go with the menu and made again";
  }
  for (const char* file : {"Resources/Textures/Menu/MenuBackground.png", "Resources/Textures/Menu/MenuTree.png"}) {
    const Texture* picture = Picture(file);
    ASSERT_NE(picture, nullptr) << file;
    EXPECT_FALSE(picture->Resident()) << file << ", hidden under the curtain, was kept";
  }
}

TEST_F(LevelStartPictures, AFoeThatShowsOnceTheDoorsOpenIsReadyForIt) {
  ASSERT_TRUE(ReachLevel());
  LiveGame::Game()->GoToLevel("prefab/level_boss.json");
  live->Frames(1);
  ScoreManager& score = ScoreManager::Instance();
  ASSERT_EQ(score.step, SCORE_DOORS_CLOSE);
  for (int i = 0; i < 600 && score.step != SCORE_IDLE; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));  // time for the workers
    live->Frames(1);
  }
  ASSERT_EQ(score.step, SCORE_IDLE);
  // Hidden under the cover, shown from the doors' opening on.
  const Texture* idle = Picture("Resources/Textures/Boss/MiniTentacleAIdleSS.png");
  ASSERT_NE(idle, nullptr);
  EXPECT_TRUE(idle->Resident() && idle->GLName()) << "the small tentacles wait for their picture";
}

std::vector<uint8_t> BackBuffer(GLRenderSystem& gl) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  gl.ReadBackBuffer(rgba, w, h);
  return rgba;
}

TEST_F(LevelStartPictures, TheHiddenLevelIsDrawnOnceUnderTheDoorsAndNothingOfItShows) {
  ASSERT_TRUE(ReachLevel());
  GLRenderSystem& gl = *GL();
  gl.SetDrawToWindow(false);  // each frame's picture stays readable as drawn
  ScoreManager& score = ScoreManager::Instance();
  const uint64_t before = gl.HiddenScenesWarmed();
  int warmedAt = -1;
  for (int frame = 0; frame < 600 && score.step == SCORE_DOORS_CLOSE; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));  // time for the workers
    live->Frames(1);
    if (warmedAt >= 0 || gl.HiddenScenesWarmed() == before) continue;
    warmedAt = frame;
    const PlanPictures p = Pictures(gl);
    EXPECT_EQ(p.ready, p.all) << "drawn ahead before its pictures were ready";
    EXPECT_GT(p.scenery, 0);
    // The same plan drawn again, now without the hidden level: the same picture.
    const std::vector<uint8_t> warmed = BackBuffer(gl);
    gl.Submit(gl.plan);
    EXPECT_EQ(BackBuffer(gl), warmed) << "the hidden level showed in the frame it was drawn ahead";
  }
  ASSERT_GE(warmedAt, 0) << "the hidden level was not drawn ahead under the doors";
  ASSERT_EQ(score.step, SCORE_DOORS_OPEN);
  EXPECT_EQ(gl.HiddenScenesWarmed(), before + 1);
  live->Frames(120);  // the doors open, and the level plays: nothing hidden is drawn ahead again
  EXPECT_EQ(gl.HiddenScenesWarmed(), before + 1);
}

}  // namespace


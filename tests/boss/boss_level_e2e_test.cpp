#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "ai/AkkorokamuiAI.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/PathResolver.h"
#include "render/CameraManager.h"
#include "tests/support/LiveGame.h"

namespace {

// The whole game on the shipped data in the gameplay state, on the boss
// level: the boss's defeat ends the level through the score board in the
// victory screen.
class BossLevelEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<LiveGame>(WindowWidth(), WindowWidth() * 9 / 16, LiveGame::Start::Gameplay);
    state = LiveGame::Game();
  }
  void TearDown() override { game.reset(); }
  virtual int WindowWidth() const { return 1280; }

  template <typename Done>
  RunResult RunUntil(Done done, int limit) {
    return game->RunUntil(done, limit);
  }

  // World point to client pixels (the cursor the input block carries).
  static void PointAt(InputState& input, Vector2D world) {
    const float s = static_cast<float>(Global::gameWidth) / static_cast<float>(Global::clientWidth);
    input.mouseX = (world.x + Global::camMatrix[3]) / s + static_cast<float>(Global::clientWidth / 2);
    input.mouseY = static_cast<float>(Global::clientHeight / 2) - (world.y + Global::camMatrix[7]) / s;
  }

  std::unique_ptr<LiveGame> game;
  GameState* state = nullptr;
};

// A stroke drawn with the mouse over a few frames: press, drag, release.
class Stroke {
 public:
  bool Busy() const { return frame >= 0; }
  void Start(Vector2D from, Vector2D to) {
    a = from;
    b = to;
    frame = 0;
  }
  // One frame of input; `point` turns a world point into the cursor.
  template <typename Point>
  void Step(InputState& input, Point point) {
    if (frame < 0) return;
    const float t = std::min(1.0f, static_cast<float>(frame) / kDrag);
    point(input, a + (b - a) * t);
    input.down[1] = frame <= kDrag ? 1 : 0;
    if (++frame > kDrag + kRest) frame = -1;
  }

 private:
  static constexpr int kDrag = 6, kRest = 14;
  Vector2D a, b;
  int frame = -1;
};

TEST_F(BossLevelEndToEnd, DefeatedBossEndsTheGameInTheVictoryScreen) {
  ASSERT_NE(state, nullptr);
  state->GoToLevel("prefab/level_boss.json");
  AkkorokamuiAI* boss = nullptr;
  RunUntil(
      [&] {
        GameObject* object = GameObjectFactory::Instance().FindByName("Akkorokamui");
        boss = object ? object->GetComponent<AkkorokamuiAI>() : nullptr;
        return boss != nullptr && ScoreManager::Instance().step == -1;
      },
      2000);
  ASSERT_NE(boss, nullptr) << EngineServices::DescribeStates();

  // The last phase with its body pool spent.
  boss->started = true;
  boss->cinematicPause = false;
  boss->refilling = false;
  boss->phase = 3;
  boss->bodyVulnerable = true;
  Global::bossMainBodyHP = 0;
  const int kills = ScoreManager::Instance().kills;
  int frames = RunUntil([&] { return ScoreManager::Instance().step >= 2; }, 600).frames;
  EXPECT_LT(frames, 600);
  EXPECT_EQ(ScoreManager::Instance().kills, kills + 1);

  // The score board runs on (Enter moves it along) to the victory screen.
  frames = 0;
  while (StateManager::Instance().subStates.empty() && frames < 6000) {
    if (InputState* input = InputManager::Instance().state; input && frames % 30 == 0) {
      input->down[13] = 1;
    } else if (input) {
      input->down[13] = 0;
    }
    game->Frame();
    ++frames;
  }
  ASSERT_FALSE(StateManager::Instance().subStates.empty()) << EngineServices::DescribeStates();
  EXPECT_NE(EngineServices::DescribeStates().find("Victory"), std::string::npos) << EngineServices::DescribeStates();
}

// The shipped window size: the game shows as many units as the window has
// pixels, and the arena is one such screen wide.
class BossLevelPlayed : public BossLevelEndToEnd {
 protected:
  int WindowWidth() const override { return 1920; }
};

// The shipped boss level played with input only, as a player would: walk
// in, cut both tentacles of a risen pair with one stroke, cut the risen body
// in the last phase; the boss dies, its kill counts, the score board runs
// and the victory screen follows, then the main menu.
TEST_F(BossLevelPlayed, ShippedBossLevelIsWonWithInputOnly) {
  ASSERT_NE(state, nullptr);
  state->GoToLevel("prefab/level_boss.json");
  AkkorokamuiAI* boss = nullptr;
  RunUntil(
      [&] {
        GameObject* object = GameObjectFactory::Instance().FindByName("Akkorokamui");
        boss = object ? object->GetComponent<AkkorokamuiAI>() : nullptr;
        return boss != nullptr && ScoreManager::Instance().step == -1;
      },
      2000);
  ASSERT_NE(boss, nullptr) << EngineServices::DescribeStates();
  InputState* input = InputManager::Instance().state;
  ASSERT_NE(input, nullptr);
  ScoreManager& score = ScoreManager::Instance();
  const int kills = score.kills;

  // Walking right reaches the boss: the cinematic and the boss music.
  input->down['D'] = 1;
  const int walked = RunUntil([&] { return boss->started; }, 1500).frames;
  input->down['D'] = 0;
  ASSERT_TRUE(boss->started) << "the walk never reached the boss";
  EXPECT_LT(walked, 1500);
  EXPECT_TRUE(CameraManager::Instance().cinematicActive);
  EXPECT_TRUE(CameraManager::Instance().ambushLock);
  GameObject* player = GameObjectFactory::Instance().FindByName("Player");
  ASSERT_NE(player, nullptr);

  Stroke stroke;
  int phaseFrames[4] = {};
  bool bodyCut = false;
  int frames = 0;
  const auto point = [](InputState& in, Vector2D world) { PointAt(in, world); };
  const float floorY = player->GetPosition().y;
  while (score.step < 2 && frames < 30000) {
    if (!stroke.Busy() && !CameraManager::Instance().cinematicActive) {
      const bool pairA = boss->bossState == BOSS_TENTACLE_A;
      GameObject* left = pairA ? boss->tentacleA1 : boss->tentacleB1;
      GameObject* right = pairA ? boss->tentacleA2 : boss->tentacleB2;
      GameObject* body = boss->GetOwner();
      const bool bodyUp = boss->phase == 3 && boss->bodyVulnerable &&
                          body->GetPosition().y >= static_cast<float>(boss->nearTransitEndY);
      const bool pairUp = (pairA || boss->bossState == BOSS_TENTACLE_B) &&
                          left->GetPosition().y >= static_cast<float>(boss->tentacleEndY);
      if (bodyUp) {
        // Right to left: the body guards its left side.
        const Vector2D at = body->GetPosition();
        stroke.Start(at + Vector2D(260.0f, 160.0f), at + Vector2D(-260.0f, 120.0f));
        bodyCut = true;
      } else if (pairUp) {
        const float y = left->GetPosition().y + 60.0f;
        stroke.Start(Vector2D(left->GetPosition().x - 120.0f, y), Vector2D(right->GetPosition().x + 120.0f, y));
      }
    }
    stroke.Step(*input, point);
    game->Frame();
    ++phaseFrames[std::clamp(boss->phase, 0, 3)];
    ++frames;
    // The heroine stays in the arena: the fight's barriers hold her in view.
    ASSERT_LT(std::fabs(player->GetPosition().x - CameraManager::Instance().CameraX()),
              static_cast<float>(Global::gameWidth) / 2.0f)
        << "frame " << frames;
    ASSERT_GT(player->GetPosition().y, floorY - 200.0f) << "she fell, frame " << frames;
  }
  input->down[1] = 0;
  ASSERT_GE(score.step, 2) << "the fight did not end; phase " << boss->phase << ", pools " << Global::bossTentacleHP
                           << " / " << Global::bossMainBodyHP << ", frames " << phaseFrames[1] << " "
                           << phaseFrames[2] << " " << phaseFrames[3] << "\n" << EngineServices::DescribeStates();
  std::printf("fight frames by phase: %d %d %d\n", phaseFrames[1], phaseFrames[2], phaseFrames[3]);
  EXPECT_TRUE(bodyCut);
  for (int phase = 1; phase <= 3; ++phase) EXPECT_GT(phaseFrames[phase], 0) << "phase " << phase;
  EXPECT_EQ(score.kills, kills + 1);

  // Enter moves the score board along to the victory screen, then the menu.
  frames = 0;
  const auto described = [] { return EngineServices::DescribeStates(); };
  while (described().find("MainMenu") == std::string::npos && frames < 6000) {
    input->down[13] = frames % 30 == 0 ? 1 : 0;
    game->Frame();
    if (described().find("Victory") != std::string::npos) phaseFrames[0] = -1;
    ++frames;
  }
  EXPECT_EQ(phaseFrames[0], -1) << "no victory screen";
  EXPECT_NE(described().find("MainMenu"), std::string::npos) << described();
}

}  // namespace

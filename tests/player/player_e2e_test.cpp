#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "flow/GameState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/PlayerState.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "physics/TileMapComponent.h"
#include "platform/MessageQueue.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestPaths.h"
#include "tools/scripted/ScriptedInput.h"
#include "tests/support/LiveGame.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The whole game on the shipped data, as kiribane_scripted runs it, but
// started in the gameplay state: every plugin in its order, input through the
// window messages of a scripted input file ("<frame> down D", ...).
class PlayerEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<LiveGame>(1280, 720, LiveGame::Start::Gameplay);
    game->RecordTrace();
    // Each frame's events of the input file, before the frame.
    game->beforeFrame = [this] {
      const auto it = input.byFrame.find(game->frame);
      if (it != input.byFrame.end()) {
        for (const WindowMessage& msg : it->second) MessageQueue::Instance().Post(msg);
      }
    };
    state = LiveGame::Game();
  }
  void TearDown() override { game.reset(); }

  void LoadInput(const std::string& name) {
    std::ifstream file(FixturePath("player/e2e/" + name));
    ASSERT_TRUE(file) << name;
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    ASSERT_TRUE(input.Parse(text.str(), error)) << error;
  }
  void Frames(int n) { game->Frames(n); }
  template <typename Done>
  RunResult RunUntil(Done done, int limit) {
    return game->RunUntil(done, limit);
  }
  long FrameNumber() const { return game->frame; }  // frames run, as the input file counts them

  GameObject* Player() const { return state ? state->player : nullptr; }
  float PlayerX() const { return Player() ? Player()->GetPosition().x : 0.0f; }
  bool TraceHas(const std::string& text) const { return game->TraceHas(text); }

  std::unique_ptr<LiveGame> game;
  GameState* state = nullptr;
  ScriptedInput input;
};

TEST_F(PlayerEndToEnd, HoldingDWalksTheHeroineToTheFirstCheckpointOfLevel1_1) {
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->levelName, "level1_1");
  ASSERT_NE(Player(), nullptr);
  ASSERT_NE(state->playerState, nullptr);
  LoadInput("walk_right.input");
  const float startX = PlayerX();

  // The doors open and she walks in by herself first.
  RunUntil([&] { return state->playerState->inputState == PLAYER_INPUT_AUTO_WALKING; }, 600);
  ASSERT_EQ(state->playerState->inputState, PLAYER_INPUT_AUTO_WALKING) << "frame " << FrameNumber();
  RunUntil([&] { return state->playerState->inputState == PLAYER_INPUT_IDLE; }, 120);
  ASSERT_EQ(state->playerState->inputState, PLAYER_INPUT_IDLE);
  EXPECT_GT(PlayerX(), startX);

  // Then the held key: walking right at her speed, facing right, on the ground.
  const float before = PlayerX();
  Frames(30);
  auto* move = Player()->GetComponent<PlayerMoveBehaviour>();
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->state, MOVE_WALK);
  EXPECT_FLOAT_EQ(Player()->GetComponent<PhysicsCom>()->velocity.x, move->moveSpeed);
  EXPECT_NEAR(PlayerX() - before, move->moveSpeed * 30 * kDt, 60.0f);
  EXPECT_TRUE(Player()->GetComponent<AnimationSpriteCom>()->IsFlipped());
  EXPECT_TRUE(move->grounded);
  EXPECT_TRUE(TraceHas("sound Resources/Audio/YORINERUNDIRT_0"));

  // ...until the first checkpoint (x 3880) lights up.
  RunUntil([&] { return state->checkpointIndex >= 1; }, 60 * 30);
  // A player collider with "AutoSplit" is pushed out of every static box it
  // overlaps: the sensors on the way (sign, triggers) must not be static.
  EXPECT_EQ(state->checkpointIndex, 1) << "stopped at x " << PlayerX() << ", frame " << FrameNumber() << "; player AutoSplit "
                                       << Player()->GetComponent<ColliderComponent>()->autoSplit;
  EXPECT_EQ(state->checkpoint, Vector2D(3880.0f, 171.0f));
  EXPECT_TRUE(TraceHas("sound Resources/Audio/CHECKPOINT.wav 0.3"));
  EXPECT_NEAR(PlayerX(), 3880.0f, 100.0f);
  EXPECT_FALSE(Global::playerDead);
}

TEST_F(PlayerEndToEnd, FallingIntoAPitBelowTheLevelEndsInTheGameOverMenu) {
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->tileMapList.size(), 1u);
  // A pit from x 416 to 1952 just ahead of the start, through every row.
  TileMapComponent* tiles = state->tileMapList[0];
  for (uint32_t row = 0; row < tiles->rows; ++row) {
    for (uint32_t col = 7; col <= 30; ++col) tiles->collisionMap[row * tiles->columns + col] = TILE_EMPTY;
  }
  LoadInput("walk_right.input");

  RunUntil([] { return Global::playerDead; }, 1200);
  ASSERT_TRUE(Global::playerDead) << "x " << PlayerX() << " y " << Player()->GetPosition().y;
  EXPECT_LT(Player()->GetPosition().y, -800.0f);
  EXPECT_GT(PlayerX(), 380.0f);
  EXPECT_LE(Player()->GetComponent<BaseStatComponent>()->hitpoint, 0);
  const long deathFrame = FrameNumber();

  // The screen fades to black for a second, then the game-over menu opens.
  EXPECT_FALSE(Global::gameOver);
  RunUntil([] { return Global::gameOver; }, 120);
  ASSERT_TRUE(Global::gameOver);
  EXPECT_NEAR(FrameNumber() - deathFrame, 60, 2);
  EXPECT_TRUE(TraceHas("sound Resources/Audio/GAMEOVER.wav 0.5"));
  Frames(2);
  ASSERT_NE(state->gameOverSplash, nullptr);
  EXPECT_TRUE(state->gameOverSplash->visible);
  RunUntil([&] { return state->gameOverMode == 1; }, 180);
  EXPECT_EQ(state->gameOverMode, 1);
  ASSERT_NE(state->restartButton, nullptr);
  EXPECT_TRUE(state->restartButton->visible);
  EXPECT_TRUE(state->menuButton->visible);
  EXPECT_EQ(state->menuButton->GetCurrentAnimationName(), "hover");
}

TEST_F(PlayerEndToEnd, AJumpAndADoubleTapDashOnTheShippedPlayer) {
  ASSERT_NE(state, nullptr);
  LoadInput("jump_dash.input");
  auto* move = Player()->GetComponent<PlayerMoveBehaviour>();
  auto* stats = Player()->GetComponent<BaseStatComponent>();
  auto* body = Player()->GetComponent<PhysicsCom>();
  ASSERT_NE(move, nullptr);
  Frames(255);
  ASSERT_EQ(state->playerState->inputState, PLAYER_INPUT_IDLE) << "the walk-in should be over by now";
  ASSERT_EQ(move->state, MOVE_IDLE);
  const float groundY = Player()->GetPosition().y;
  float highest = groundY;
  bool jumped = false;
  RunUntil(
      [&] {
        highest = std::max(highest, Player()->GetPosition().y);
        jumped = jumped || move->state == MOVE_AIR;
        return false;
      },
      325 - static_cast<int>(FrameNumber()));
  EXPECT_TRUE(jumped);
  EXPECT_GT(highest - groundY, 150.0f);  // 1250 up against a gravity of 3500: about 220
  EXPECT_EQ(move->state, MOVE_IDLE);     // landed
  EXPECT_NEAR(Player()->GetPosition().y, groundY, 1.0f);
  EXPECT_TRUE(TraceHas("sound Resources/Audio/YORINEJUMP.wav 0.5"));

  // A dash needs energy, and a level starts with none.
  stats->energy = stats->maxEnergy;
  const int energy = stats->energy;
  bool dashed = false;
  float fastest = 0.0f;
  RunUntil(
      [&] {
        dashed = dashed || move->state == MOVE_DASH;
        fastest = std::min(fastest, body->velocity.x);
        return false;
      },
      400 - static_cast<int>(FrameNumber()));
  EXPECT_TRUE(dashed);
  EXPECT_FLOAT_EQ(fastest, -move->dashSpeed);
  EXPECT_EQ(stats->energy, energy - move->dashCost);
  EXPECT_TRUE(TraceHas("sound Resources/Audio/YORINEDASH.wav 0.5"));
  EXPECT_EQ(move->state, MOVE_IDLE);
}

}  // namespace

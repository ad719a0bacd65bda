#include "engine/LevelFactory.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsManager.h"
#include "engine/AIManager.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "flow/SubState.h"
#include "tests/gamestate/GameStateTestWorld.h"

namespace {

class FakeVictory : public SubState {
 public:
  void Update(float) override {}
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override {}
  void OnExit() override {}
  void Init() override {}
  void Free() override {}
};

std::string LampAnimation(size_t record) {
  const auto& records = LevelFactory::Instance().checkpoints;
  return records.at(record).object->GetComponent<AnimationSpriteCom>()->GetCurrentAnimationName();
}

using GameStateLevels = GameStateTestWorld;

TEST_F(GameStateLevels, FirstLevelIsBuiltWithPlayerHudAndMenuObjects) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->levelPath, "prefab/level1_1.json");
  EXPECT_EQ(state->levelName, "level1_1");
  ASSERT_NE(state->player, nullptr);
  EXPECT_EQ(state->player->name, "Player");
  ASSERT_NE(state->hud, nullptr);
  EXPECT_FLOAT_EQ(state->hudBarWidth, 400.0f);
  EXPECT_FLOAT_EQ(state->hudBarX, -300.0f);
  EXPECT_FALSE(state->hud->GetSpriteComponents()[3]->visible);
  ASSERT_NE(state->restartButton, nullptr);
  EXPECT_FALSE(state->restartButton->visible);
  EXPECT_TRUE(state->restartButton->afterEffect);
  EXPECT_EQ(state->restartButton->GetOwner()->GetPosition(), Vector2D(-120.0f, -50.0f));
  ASSERT_NE(state->cursor, nullptr);
  EXPECT_EQ(Count(*state, "Cursor"), 1);  // the player controller's
  EXPECT_EQ(Count(*state, "Player Revive"), 1);
  EXPECT_FLOAT_EQ(Global::camMatrix.At(1, 3), -200.0f);
}

TEST_F(GameStateLevels, CheckpointsLightByDistanceAndOrder) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  StartTrace();
  struct Case {
    float x, y;
    bool unlightFirst;  // the first lamp shows "idle" again before the step
    int index;          // checkpointIndex afterwards
    size_t sounds;      // checkpoint sounds of the step
  } const cases[] = {
      {400.0f, 0.0f, false, 0, 0},   // exactly 100 away: out of reach
      {430.0f, 50.0f, false, 1, 1},  // d^2 = 7400
      {500.0f, 0.0f, false, 1, 0},   // lit, and its number is not above the index
      {1530.0f, 0.0f, false, 3, 2},  // two within reach: both light, the later wins
      {500.0f, 0.0f, false, 3, 0},   // an earlier lamp still lit stays as it is
      {3000.0f, 0.0f, false, 3, 0},  // the level's end record is never lit
      {500.0f, 0.0f, true, 1, 1},    // an unlit lamp lights whatever its number
  };
  for (const Case& c : cases) {
    if (c.unlightFirst) LevelFactory::Instance().checkpoints[0].object->GetComponent<AnimationSpriteCom>()->Play("idle", false, true);
    state->player->SetPosition(Vector2D(c.x, c.y));
    state->UpdateCheckpoints();
    EXPECT_EQ(state->checkpointIndex, c.index) << c.x;
    const auto sounds = Sounds();
    EXPECT_EQ(sounds.size(), c.sounds) << c.x;
    for (const auto& line : sounds) EXPECT_EQ(line, "sound Resources/Audio/CHECKPOINT.wav 0.3");
  }
  EXPECT_EQ(state->checkpoint, Vector2D(500.0f, 0.0f));
  EXPECT_EQ(LampAnimation(0), "light");
  EXPECT_EQ(LampAnimation(2), "light");
}

TEST_F(GameStateLevels, CheckpointPassSurvivesEmptyAndIncompleteRecords) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  auto& records = LevelFactory::Instance().checkpoints;
  records.clear();
  state->UpdateCheckpoints();  // nothing to visit, nothing below zero
  EXPECT_EQ(state->checkpointIndex, 0);

  // Records at the player without an object, or whose object has no
  // animated sprite, are passed over.
  GameObject* plain = GameObjectFactory::Instance().FindByName("Rock");
  ASSERT_NE(plain, nullptr);
  records = {Checkpoint{1, "", 0.0f, 0.0f, nullptr}, Checkpoint{2, "", 0.0f, 0.0f, plain},
             Checkpoint{3, "", 0.0f, 0.0f, nullptr}};
  state->player->SetPosition(Vector2D(0.0f, 0.0f));
  state->UpdateCheckpoints();
  EXPECT_EQ(state->checkpointIndex, 0);
  EXPECT_FALSE(state->HasCheckpoint());
}

TEST_F(GameStateLevels, LevelEndContactStartsTheScoreScreenOnlyBeforeStepThree) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  GameObject* end = GameObjectFactory::Instance().FindByName("Checkpoint");
  ASSERT_NE(end, nullptr);
  auto* collider = state->player->GetComponent<ColliderComponent>();
  ASSERT_NE(collider, nullptr);
  ScoreManager& score = ScoreManager::Instance();

  // Past step 2 the contact changes nothing, and the lamps are not scanned.
  score.step = 3;
  CameraManager::Instance().inputEnabled = true;
  collider->contacts = {end};
  state->player->SetPosition(Vector2D(500.0f, 0.0f));
  state->UpdateCheckpoints();
  EXPECT_EQ(score.step, 3);
  EXPECT_TRUE(CameraManager::Instance().inputEnabled);
  EXPECT_EQ(state->checkpointIndex, 0);

  score.step = -1;
  state->UpdateCheckpoints();
  EXPECT_EQ(score.step, 2);
  EXPECT_FALSE(CameraManager::Instance().inputEnabled);
  EXPECT_TRUE(AIManager::Instance().paused);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, PhysicsManager::Instance().ListCount());
  EXPECT_EQ(TimerManager::Instance().startIndex, TimerManager::Instance().lists.size());
  EXPECT_EQ(state->checkpointIndex, 0);
  EXPECT_TRUE(state->pendingLevel.empty());  // the next level is taken at step 8
}

TEST_F(GameStateLevels, VictoryPushesTheVictoryScreen) {
  StateFactory::Instance().Register<FakeVictory>("VictoryState");
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  state->pendingLevel = "kept";
  state->GoToLevel("victory");
  ASSERT_EQ(StateManager::Instance().subStates.size(), 1u);
  EXPECT_EQ(StateManager::Instance().subStates.back()->name, "VictoryState");
  EXPECT_EQ(state->pendingLevel, "kept");
  StateManager::Instance().PopAllSubStates();

  // Through the level order: the second level names "victory" as next.
  state->GoToLevel("prefab/level1_2.json");
  Frame();
  EXPECT_EQ(state->levelName, "level1_2");
  EXPECT_EQ(LevelFactory::Instance().nextLevel, "victory");
  ScoreManager::Instance().step = 8;
  ScoreManager::Instance().enabled = false;  // step 8 holds while the board is off
  Frame();
  ASSERT_EQ(StateManager::Instance().subStates.size(), 1u);
  EXPECT_EQ(StateManager::Instance().subStates.back()->name, "VictoryState");
  EXPECT_EQ(ScoreManager::Instance().step, 0);
}

TEST_F(GameStateLevels, ReloadAtCheckpointDropsDestructiblesBehindIt) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(Count(*state, "Crate"), 3);
  state->player->SetPosition(Vector2D(1450.0f, 0.0f));  // the lamp at 1560 is out of reach
  state->UpdateCheckpoints();
  ASSERT_EQ(state->checkpointIndex, 2);
  SpriteComponent* stale = state->hud->GetSpriteComponents()[0];
  CameraManager::Instance().hiddenHudSprites.push_back(stale);

  state->pendingLevel = state->levelPath;  // the pause menu's Restart
  Frame();
  EXPECT_TRUE(CameraManager::Instance().hiddenHudSprites.empty());
  EXPECT_EQ(Count(*state, "Crate"), 1);  // only the one at x 2000
  EXPECT_EQ(Count(*state, "Rock"), 1);   // not destructible: kept
  EXPECT_EQ(state->checkpointIndex, 2);
  ASSERT_NE(state->player, nullptr);
  EXPECT_EQ(state->player->GetPosition(), Vector2D(1500.0f, 0.0f));
  EXPECT_EQ(LampAnimation(1), "idle");  // made again, unlit
  state->UpdateCheckpoints();
  EXPECT_EQ(LampAnimation(1), "light");

  // A jump to a level starts it from the beginning, with every crate.
  state->GoToLevel(state->levelPath);
  EXPECT_FALSE(state->HasCheckpoint());
  Frame();
  EXPECT_EQ(Count(*state, "Crate"), 3);
}

TEST_F(GameStateLevels, BadLevelFilesNeverCrashTheGame) {
  // A jump to a missing or malformed level while playing: play goes on.
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  ScoreManager::Instance().step = -1;
  for (const char* bad : {"prefab/missing_level.json", "prefab/bad_level.json", "../outside.json"}) {
    const int before = static_cast<int>(state->objects.size());
    state->GoToLevel(bad);
    Frame();
    EXPECT_EQ(MainStateName(), "GameState") << bad;
    EXPECT_EQ(state->levelPath, "prefab/level1_1.json") << bad;
    EXPECT_TRUE(state->levelLive) << bad;
    EXPECT_GE(static_cast<int>(state->objects.size()), before) << bad;
  }
}

TEST_F(GameStateLevels, ReloadOfABrokenLevelReturnsToTheMenu) {
  TempDir data;
  data.Write("prefab/level1_1.json",
             R"({"Name": "tiny", "SpawnTrigger": "", "Barriers": "", "TileMap": ""})");
  PathResolver::Instance().SetDataRoot(data.Path());
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->levelName, "tiny");
  data.Write("prefab/level1_1.json", "{\"Name\": ");
  state->pendingLevel = state->levelPath;
  Frame();
  Frame();
  EXPECT_EQ(MainStateName(), "MainMenuState");
}

TEST_F(GameStateLevels, MissingFirstLevelReturnsToTheMenu) {
  TempDir empty;
  PathResolver::Instance().SetDataRoot(empty.Path());
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->levelLive);
  EXPECT_EQ(state->player, nullptr);
  Frame();
  EXPECT_EQ(MainStateName(), "MainMenuState");
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/LevelFactory.h"
#include "engine/TransformComponent.h"
#include "flow/ScoreManager.h"
#include "render/SpriteComponent.h"
#include "tests/levels/LevelTestSupport.h"

namespace {

class LevelFactoryTest : public testing::Test {
 protected:
  void SetUp() override { SetUpLevelData(); }
  LevelFactory& levels = LevelFactory::Instance();
};

Vector3D PositionOf(const GameObject* object) { return object->GetComponent<TransformComponent>()->position; }

TEST_F(LevelFactoryTest, LoadsCheckpointsCameraLimitsObjectsAndTriggers) {
  LoadedState state;
  EXPECT_EQ(levels.LoadLevel("level1.json"), "Forest 1");

  ASSERT_EQ(levels.checkpoints.size(), 2u);
  const Checkpoint& first = levels.checkpoints[0];
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(first.nextLevel, "prefab/level1_2.json");
  EXPECT_EQ(first.x, 200.0f);
  EXPECT_EQ(first.y, 50.0f);
  ASSERT_NE(first.object, nullptr);
  EXPECT_EQ(PositionOf(first.object), Vector3D(200, 50, 2));  // depth from the prefab, not the file
  EXPECT_EQ(levels.checkpoints[1].id, 0);
  EXPECT_EQ(levels.checkpoints[1].x, 900.0f);
  EXPECT_EQ(levels.nextLevel, "prefab/level1_3.json");  // the last one read

  EXPECT_EQ(Global::cameraMin, Vector2D(0, -50));  // the second limit wins
  EXPECT_EQ(Global::cameraMax, Vector2D(5120, 1000));

  ASSERT_NE(state.Find("Crate"), nullptr);
  EXPECT_EQ(PositionOf(state.Find("Crate")), Vector3D(100, 20, 3));
  EXPECT_EQ(PositionOf(state.Find("Rock")), Vector3D(0, 40, 3));
  EXPECT_EQ(InitProbe::Count("init Crate"), 1);
  EXPECT_EQ(InitProbe::Count("init Sign"), 1);  // no transform: nothing to place, still initialised
  EXPECT_EQ(state.Named("AtEdge"), 1);           // the spawn triggers came with the level
  EXPECT_EQ(state.Named("Behind"), 1);
  EXPECT_EQ(state.Named("TileMap"), 0);
}

TEST_F(LevelFactoryTest, DestructiblesAndTriggersLeftOfTheLowestXAreNotBuilt) {
  const struct {
    float lowestX;
    bool crate;
    bool behindTrigger;
  } cases[] = {{-100000.0f, true, true}, {50.0f, true, false}, {100.0f, true, false}, {100.5f, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lowestX);
    InitProbe::Log().clear();
    LoadedState state;
    EXPECT_EQ(levels.LoadLevelAtCheckpoint("level1.json", c.lowestX), "Forest 1");
    EXPECT_EQ(state.Named("Crate"), c.crate ? 1 : 0);
    EXPECT_EQ(InitProbe::Count("init Crate"), c.crate ? 1 : 0);
    EXPECT_EQ(state.Named("Behind"), c.behindTrigger ? 1 : 0);
    // Kept whatever the lowest x: other tags, objects without a transform, checkpoints.
    EXPECT_EQ(state.Named("Rock"), 1);
    EXPECT_EQ(state.Named("Sign"), 1);
    EXPECT_EQ(levels.checkpoints.size(), 2u);
  }
}

TEST_F(LevelFactoryTest, LaterLevelsKeepNextLevelAndLimitsTheyDoNotSet) {
  {
    LoadedState state;
    levels.LoadLevel("level1.json");
  }
  testing::internal::CaptureStderr();
  LoadedState state;
  EXPECT_EQ(levels.LoadLevel("level2.json"), "Forest 2");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(levels.checkpoints.size(), 1u);
  EXPECT_EQ(levels.checkpoints[0].id, 4);
  EXPECT_EQ(levels.nextLevel, "prefab/level1_3.json");
  EXPECT_EQ(Global::cameraMin, Vector2D(0, -50));
  EXPECT_EQ(Global::cameraMax, Vector2D(5120, 1000));
  // The empty trigger path still reaches the trigger loader, which reports it.
  EXPECT_NE(err.find("SpawnTriggerFactory.cpp"), std::string::npos) << err;
  EXPECT_EQ(state.Named("TileMap"), 1);  // a level with a tile map builds it
}

TEST_F(LevelFactoryTest, AMissingFileLoadsNothingAndLeavesNoStaleCheckpoints) {
  LoadedState state;
  levels.LoadLevel("level1.json");
  ASSERT_FALSE(levels.checkpoints.empty());
  GameObjectFactory::Instance().ClearTopObjects();  // the level is unloaded

  testing::internal::CaptureStderr();
  EXPECT_EQ(levels.LoadLevel("prefab/no_such_level.json"), "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Assertion 'stream.IsGood()' failed in LevelFactory.cppline 56: Bad stream!!"), std::string::npos)
      << err;
  EXPECT_TRUE(state.objects.empty());
  EXPECT_TRUE(levels.checkpoints.empty());
  EXPECT_EQ(levels.nextLevel, "prefab/level1_3.json");

  EXPECT_EQ(levels.LoadLevel("level_noname.json"), "");  // no "Name": not a level
  EXPECT_TRUE(state.objects.empty());
}

TEST_F(LevelFactoryTest, BadEntriesAreReportedAndSkipped) {
  LoadedState state;
  levels.nextLevel = "before";
  Global::cameraMin = Vector2D(-1, -1);
  Global::cameraMax = Vector2D(1, 1);

  EXPECT_EQ(levels.LoadLevel("level_bad.json"), "Broken");

  // A wrong "ID" reads as 0 and a wrong "NextLevel" is ignored; the checkpoint
  // whose prefab is missing and the one without a position are dropped whole.
  ASSERT_EQ(levels.checkpoints.size(), 1u);
  EXPECT_EQ(levels.checkpoints[0].id, 0);
  EXPECT_EQ(levels.checkpoints[0].x, 5.0f);
  EXPECT_EQ(levels.checkpoints[0].nextLevel, "");
  EXPECT_EQ(levels.nextLevel, "before");
  EXPECT_EQ(Global::cameraMin, Vector2D(-1, -1));
  EXPECT_EQ(Global::cameraMax, Vector2D(1, 1));

  // Of the objects only the well-formed rock remains; the two rocks without a
  // usable position were built, never initialised, and destroyed.
  EXPECT_EQ(state.objects.size(), 2u);
  ASSERT_EQ(state.Named("Rock"), 1);
  EXPECT_EQ(PositionOf(state.Find("Rock")), Vector3D(30, 40, 3));
  EXPECT_EQ(InitProbe::Count("init Rock"), 1);
  EXPECT_EQ(InitProbe::Count("shutdown Rock"), 2);
}

TEST_F(LevelFactoryTest, MenuLevelHidesTheTitlePicturesOnTheWayBackFromALevel) {
  for (const bool returning : {false, true}) {
    SCOPED_TRACE(returning);
    ScoreManager::Instance().returnToMenu = returning;
    LoadedState state;
    levels.LoadMenuLevel("menu.json");
    ASSERT_NE(state.Find("Background"), nullptr);
    EXPECT_EQ(state.Find("Background")->GetComponent<SpriteComponent>()->visible, !returning);
    EXPECT_TRUE(state.Find("BackgroundFar")->GetComponent<SpriteComponent>()->visible);
    EXPECT_EQ(state.Named("BG_Tree"), 1);  // no sprite to hide: kept as it is
    EXPECT_EQ(PositionOf(state.Find("Crate")).x, -500000.0f);  // menus drop nothing
  }
  ScoreManager::Instance().returnToMenu = false;

  LoadedState state;
  testing::internal::CaptureStderr();
  levels.LoadMenuLevel("no_menu.json");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("LevelFactory.cppline 21: Bad stream!!"), std::string::npos) << err;
  EXPECT_TRUE(state.objects.empty());
}

}  // namespace

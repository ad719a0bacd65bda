#include "tests/boss/BossTestWorld.h"

#include "engine/AudioManager.h"

namespace {

// The shipped boss prefab, whose arena lacks some optional parts (a death
// sprite, the body bar, a body), runs its fight through its first phase.
class ShippedBossTest : public BossTestWorld {
 protected:
  void SetUp() override {
    BossTestWorld::SetUp();
    PathResolver::Instance().SetDataRoot(KIRIBANE_SOURCE_DIR "/game");
  }
};

TEST_F(ShippedBossTest, FirstPhaseRunsOnTheShippedData) {
  GameObject* boss = Spawn("prefab/akkorokamui.json");
  ASSERT_NE(boss, nullptr);
  auto* ai = boss->GetComponent<AkkorokamuiAI>();
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(ai->tentacleB1, nullptr);
  GameObject* player = Spawn("prefab/player.json");
  Frame();
  ai->OnCollide(player);
  CameraManager& camera = CameraManager::Instance();
  int frames = 0;
  while (ai->tentacleStep != 4 && frames < 2000) {
    Frame(1.0f / 60.0f);
    if (camera.letterboxState == 1) camera.letterboxState = 0;
    if (camera.letterboxState == 2) {
      camera.letterboxState = 0;
      camera.cinematicActive = false;
    }
    ++frames;
  }
  EXPECT_EQ(ai->tentacleStep, 4);
  // With one idle sheet in the prefab every idle variant idles on it, so
  // the pair goes on to strike and retreat.
  frames = 0;
  while (ai->tentacleStep != 1 && frames < 3000) {
    Frame(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(ai->tentacleStep, 1);
  EXPECT_EQ(Global::bossTentacleHP, 120);
  EXPECT_EQ(ai->phase, 1);
  // Killing it ends the level once even without its death sprite.
  ai->phase = 3;
  ai->bodyVulnerable = true;
  ai->refilling = false;
  Global::bossMainBodyHP = 0;
  Frames(100, 1.0f / 60.0f);
  EXPECT_EQ(completions.size(), 1u);
}

}  // namespace

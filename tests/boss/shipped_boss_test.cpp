#include "tests/boss/BossTestWorld.h"

#include "ai/BossTakeHitBehaviour.h"
#include "engine/AudioManager.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/LineSegment.h"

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

// Slashes that land while the third phase refills the body pool wear down
// the body's own hit points; the pool must still fall to every slash after,
// and the boss be beaten.
TEST_F(ShippedBossTest, SlashesDuringTheLastRefillNeverMakeTheBossUnbeatable) {
  GameObject* boss = Spawn("prefab/akkorokamui.json");
  ASSERT_NE(boss, nullptr);
  auto* ai = boss->GetComponent<AkkorokamuiAI>();
  auto* takeHit = boss->GetComponent<BossTakeHitBehaviour>();
  auto* stats = boss->GetComponent<BaseStatComponent>();
  ASSERT_TRUE(ai && takeHit && stats);
  GameObject* slash = Spawn("prefab/slash.json");
  ASSERT_NE(slash, nullptr);
  slash->GetComponent<SlashStatComponent>()->direction = 2;  // straight up: never blocked by side
  static_cast<LineSegment*>(slash->GetComponent<ColliderComponent>()->shapes.front())->angle = 90.0f;
  GameObject* player = Spawn("prefab/player.json");
  Frame();
  ai->OnCollide(player);
  // No cinematic holds the refill here.
  CameraManager& camera = CameraManager::Instance();
  const auto frame = [&] {
    camera.letterboxState = 0;
    camera.cinematicActive = false;
    Frame();
  };

  // The third phase's refill, the body's own points mostly spent already.
  ai->phase = 3;
  ai->refilling = true;
  ai->bodyVulnerable = false;
  Global::bossMainBodyHP = 0;
  stats->hitpoint = 100;
  for (int i = 0; i < 150; ++i) {
    Collide(takeHit, slash);
    frame();
  }
  for (int i = 0; i < 1000 && !ai->bodyVulnerable; ++i) frame();
  ASSERT_TRUE(ai->bodyVulnerable) << "the refill never ended";
  EXPECT_LE(stats->hitpoint, 0);
  const int pool = Global::bossMainBodyHP;
  ASSERT_GT(pool, 0);
  for (int i = 0; i < pool; ++i) Collide(takeHit, slash);
  EXPECT_EQ(Global::bossMainBodyHP, 0);
  frame();
  EXPECT_EQ(ai->bossState, BOSS_DYING);
}

}  // namespace

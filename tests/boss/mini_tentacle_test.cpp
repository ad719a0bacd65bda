#include "tests/boss/BossTestWorld.h"

#include "ai/AkkorokamuiMiniAI.h"
#include "ai/TentacleMiniAI.h"
#include "physics/PhysicsCom.h"

namespace {

// The controller at the origin with its pair at x -500 and +500, y -600
// ("MinY"); they rise to 100 ("MaxY"); every animation is two 0.1 s frames
// and "IdleCycles" is 1.
class MiniTentacleTest : public BossTestWorld {
 protected:
  void SetUp() override {
    BossTestWorld::SetUp();
    object = Spawn("prefab/akkorokamui_mini.json");
    ai = object->GetComponent<AkkorokamuiMiniAI>();
    player = Spawn("prefab/player.json");
    left = ai->miniLeft->GetComponent<TentacleMiniAI>();
    right = ai->miniRight->GetComponent<TentacleMiniAI>();
    Frame();  // the controller joins the AI list
  }
  void Target() {
    ai->target = player;
    left->target = player;
    right->target = player;
  }
  static float VelocityY(const TentacleMiniAI* t) { return t->GetOwner()->GetComponent<PhysicsCom>()->velocity.y; }
  static void Kill(TentacleMiniAI* t) { t->GetOwner()->GetComponent<BaseStatComponent>()->hitpoint = 0; }

  GameObject* object = nullptr;
  AkkorokamuiMiniAI* ai = nullptr;
  GameObject* player = nullptr;
  TentacleMiniAI* left = nullptr;
  TentacleMiniAI* right = nullptr;
};

TEST_F(MiniTentacleTest, PairIsPlacedAndWaitsForATarget) {
  EXPECT_EQ(X(left->GetOwner()), -500.0f);
  EXPECT_EQ(X(right->GetOwner()), 500.0f);
  EXPECT_EQ(Y(left->GetOwner()), -600.0f);
  EXPECT_TRUE(left->isLeft);
  EXPECT_FALSE(right->isLeft);
  EXPECT_EQ(left->controller, ai);
  EXPECT_EQ(left->sheets.size(), 3u);
  Frames(10);
  EXPECT_EQ(ai->state, AI_IDLE);
  EXPECT_FALSE(left->rising);
  EXPECT_EQ(VisibleSheet(left), "");
}

TEST_F(MiniTentacleTest, LeftStrikesFirstThenRightThenBothSink) {
  Target();
  Frame();
  EXPECT_EQ(ai->state, AI_ATTACKING);
  EXPECT_TRUE(left->rising);
  EXPECT_EQ(VelocityY(left), 300.0f);
  EXPECT_EQ(VisibleSheet(left), "idle:idling");
  EXPECT_FALSE(left->attackSheet->IsFlipped());
  EXPECT_TRUE(right->idleSheet->IsFlipped());

  RunUntil([&] { return left->state == AI_ATTACKING; });
  EXPECT_EQ(VisibleSheet(left), "attack:drawback");
  EXPECT_EQ(VisibleSheet(right), "attack:drawback");
  RunUntil([&] { return left->harmful; });
  EXPECT_EQ(VisibleSheet(left), "attack:attack");
  // The right one holds its draw-back until the left one has recovered.
  RunUntil([&] { return right->harmful; });
  EXPECT_EQ(VisibleSheet(left), "idle:idleloop");
  EXPECT_EQ(VisibleSheet(right), "attack:attack");

  // Touches: only the strike hurts, once.
  auto* stats = player->GetComponent<BaseStatComponent>();
  const int hp = stats->hitpoint;
  Collide(left, player);
  Collide(right, player);
  Collide(right, player);
  EXPECT_EQ(stats->hitpoint, hp - 1);

  RunUntil([&] { return ai->state == AI_IDLE; });
  EXPECT_FALSE(left->rising);
  EXPECT_EQ(left->state, AI_IDLE);
  EXPECT_EQ(left->cycleCount, 0);
  Frame();  // the next cycle starts at once
  EXPECT_EQ(ai->state, AI_ATTACKING);
}

TEST_F(MiniTentacleTest, FocusModeFreezesControllerAndPair) {
  Target();
  Frame();
  Global::slowDownTime = true;
  Frames(20);  // long past the idle loops
  EXPECT_FALSE(object->GetComponent<PhysicsCom>()->enabled);
  EXPECT_EQ(left->state, AI_IDLE);  // the tree did not run on
  Global::slowDownTime = false;
  Frame();
  EXPECT_TRUE(left->GetOwner()->GetComponent<PhysicsCom>()->enabled);
}

TEST_F(MiniTentacleTest, DeathsAreCountedOnceAndBothKillTheController) {
  Target();
  Frame();
  const int kills = ScoreManager::Instance().kills;
  Kill(left);
  Frames(3);
  EXPECT_EQ(left->state, AI_DEAD);
  EXPECT_EQ(VelocityY(left), 0.0f);
  EXPECT_EQ(ScoreManager::Instance().kills, kills + 1);
  EXPECT_NE(ai->state, AI_DEAD);
  Kill(right);
  Frames(3);
  EXPECT_EQ(right->state, AI_DEAD);
  Frames(3);
  EXPECT_EQ(ai->state, AI_DEAD);
  EXPECT_EQ(ScoreManager::Instance().kills, kills + 2 + 3);
  Frames(10);
  EXPECT_EQ(ScoreManager::Instance().kills, kills + 5);
}

TEST_F(MiniTentacleTest, ControllerGoneFirstLeavesThePairSafe) {
  Target();
  Frame();
  CleanupSystem::Instance().Destroy(object);
  Frame();
  EXPECT_EQ(left->controller, nullptr);
  Frames(20);  // the pair's animations play on without reaching it
  CleanupSystem::Instance().Destroy(left->GetOwner());
  Frame();
}

}  // namespace

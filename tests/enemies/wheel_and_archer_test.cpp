#include <cmath>

#include "ai/WanyudoAI.h"
#include "ai/ZuijinAI.h"
#include "engine/GameObjectEvent.h"
#include "gameplay/ArrowBehaviour.h"
#include "render/ParticleSystem.h"
#include "tests/enemies/EnemyTestWorld.h"

namespace {

using WanyudoTest = EnemyTestWorld;
using ZuijinTest = EnemyTestWorld;

// IdleDuration 1, Range 400, PatrolRadius 50, MoveSpeed 100, knock-back 600 at 90 degrees;
// the transform's scale y is 100, so the player must be within 50 in height.
TEST_F(WanyudoTest, IdlesThenPatrolsTurningFirstAfterThePatrolRadius) {
  GameObject* wheel = MakeEnemy("prefab/wanyudo.json", Vector2D(-2000.0f, 0.0f));
  ASSERT_NE(wheel, nullptr);
  auto* me = wheel->GetComponent<WanyudoAI>();
  ASSERT_NE(me->sheet1, nullptr);
  ASSERT_NE(me->sheet2, nullptr);
  EXPECT_EQ(me->trailOffsetX[0], 30);
  Frame();
  Seconds(0.95f);
  EXPECT_EQ(me->state, AI_IDLE);
  Seconds(0.1f);
  EXPECT_EQ(me->state, AI_READY);
  Frame();
  EXPECT_FLOAT_EQ(Velocity(wheel).x, -100.0f);
  EXPECT_FLOAT_EQ(me->trail[0]->GetOffset().x, 30.0f);  // facing left
  int frames = 1;
  while (me->state == AI_READY && frames < 200) {
    Frame();
    ++frames;
  }
  // From the middle of the stretch (50 of 100) at one unit a frame: 48 more
  // steps here, then the frame that turns.
  EXPECT_EQ(frames, 49);
  EXPECT_EQ(me->state, AI_IDLE);
  EXPECT_FALSE(me->movingLeft);
  EXPECT_EQ(Velocity(wheel), Vector2D(0.0f, 0.0f));
}

TEST_F(WanyudoTest, SpinsUpThenFliesTheMeasuredDistanceAndKnocksThePlayerUp) {
  GameObject* wheel = MakeEnemy("prefab/wanyudo.json", Vector2D(-300.0f, 0.0f));
  ASSERT_NE(wheel, nullptr);
  auto* me = wheel->GetComponent<WanyudoAI>();
  me->state = AI_READY;
  player->SetPosition(Vector2D(50.0f, 50.0f));  // height differs by half the scale: ignored
  Frame();
  Frame();
  EXPECT_EQ(me->state, AI_READY);
  player->SetPositionY(49.0f);
  Frame();
  EXPECT_EQ(me->state, AI_DRAWING_BACK);
  EXPECT_EQ(me->sheet1->GetPlayLabel(), "spin");
  Seconds(0.32f);
  EXPECT_EQ(me->state, AI_ATTACKING);
  EXPECT_EQ(me->attackTarget, Vector2D(50.0f, 49.0f));
  EXPECT_TRUE(me->sheet1->IsFlipped());
  player->SetPositionX(1000.0f);  // the flight is not steered
  Frame();
  Frame();
  const float t = me->clock->total - kDt;  // the clock ticks after the AI
  EXPECT_NEAR(Velocity(wheel).x, (1.0f - 4.0f * t * t) * 3.0f * 350.0f, 0.5f);

  // Another object, or a contact outside the attack, does nothing.
  GameObject* other = GameObjectFactory::Instance().CreatePrefab("prefab/fireball.json");
  me->OnCollide(other);
  EXPECT_EQ(me->state, AI_ATTACKING);
  ReadyPlayerForHits();
  const int before = PlayerHP();
  player->GetComponent<PhysicsCom>()->velocity = Vector2D(0.0f, 0.0f);
  me->OnCollide(player);
  EXPECT_EQ(PlayerHP(), before - 10);
  EXPECT_EQ(me->state, AI_IDLE);
  EXPECT_TRUE(me->hitPlayer);
  const Vector2D kick = player->GetComponent<PhysicsCom>()->velocity;
  EXPECT_EQ(kick.x, 0.0f);  // exactly: cos 90 degrees is dropped
  EXPECT_FLOAT_EQ(kick.y, 600.0f);
  EXPECT_EQ(Velocity(wheel), Vector2D(0.0f, 0.0f));
  me->OnCollide(player);
  EXPECT_EQ(PlayerHP(), before - 10);
}

TEST_F(WanyudoTest, DeathStopsTheTrailAndAStunSpinsInPlaceForThreeSeconds) {
  GameObject* wheel = MakeEnemy("prefab/wanyudo.json", Vector2D(-2000.0f, 0.0f));
  ASSERT_NE(wheel, nullptr);
  auto* me = wheel->GetComponent<WanyudoAI>();
  Frame();
  me->state = AI_STUNNED;
  Frame();
  EXPECT_EQ(me->sheet2->GetPlayLabel(), "stun");
  Seconds(3.05f);
  EXPECT_EQ(me->state, AI_IDLE);
  for (ParticleSystem* p : me->trail) p->Play();
  wheel->GetComponent<BaseStatComponent>()->hitpoint = 0;
  Frame();
  EXPECT_EQ(me->state, AI_DEAD);
  EXPECT_EQ(ScoreManager::Instance().kills, 1);
  for (ParticleSystem* p : me->trail) EXPECT_FALSE(p->emitting);
}

// IdleDuration 0.5, JumpX 200, JumpY 1200, Range 600, MinRange 150.
TEST_F(ZuijinTest, AnAttackJumpShootsFromTheTopOnAnArcThatMeetsThePlayer) {
  GameObject* archer = MakeEnemy("prefab/zuijin.json", Vector2D(-400.0f, 0.0f));
  ASSERT_NE(archer, nullptr);
  auto* me = archer->GetComponent<ZuijinAI>();
  EXPECT_EQ(me->player, player);
  Frame();
  Seconds(0.55f);
  EXPECT_TRUE(me->airborne);
  EXPECT_TRUE(me->attackJump);
  EXPECT_EQ(Playing(archer), "attackjumpup");
  EXPECT_EQ(Velocity(archer), Vector2D(200.0f, 1200.0f));  // toward the player
  EXPECT_TRUE(archer->GetComponent<AnimationSpriteCom>()->IsFlipped());

  archer->GetComponent<PhysicsCom>()->velocity.y = -10.0f;  // past the top
  archer->SetPositionY(300.0f);
  Frame();  // falling from an attack jump: the shot in the same frame
  EXPECT_EQ(Playing(archer), "attackjumpdown");
  ASSERT_EQ(Named("Arrow"), 1);
  GameObject* arrow = index.find("Arrow")->second;
  EXPECT_EQ(arrow->GetComponent<ArrowBehaviour>()->damage, 1);
  const Vector2D v = Velocity(arrow);
  // Where gravity brings it after 0.4 s.
  const float x = -400.0f + v.x * 0.4f;
  const float y = 300.0f + v.y * 0.4f + 0.5f * -3500.0f * 0.4f * 0.4f;
  EXPECT_NEAR(x, 0.0f, 0.01f);
  EXPECT_NEAR(y, 0.0f, 0.01f);
  EXPECT_EQ(me->state, AI_IDLE);
}

TEST_F(ZuijinTest, OnlyABottomContactLandsAndEachLandingFlipsTheAttackTurn) {
  GameObject* archer = MakeEnemy("prefab/zuijin.json", Vector2D(-2000.0f, 0.0f));
  ASSERT_NE(archer, nullptr);
  auto* me = archer->GetComponent<ZuijinAI>();
  Frame();
  Seconds(0.55f);
  ASSERT_TRUE(me->airborne);
  EXPECT_FALSE(me->attackJump);  // the player is out of range
  EXPECT_LE(std::fabs(Velocity(archer).x), 200.0f);
  AABB* box = archer->GetComponent<ColliderComponent>()->GetFirstAABB();
  box->contactSides = 1;
  me->OnLand();
  EXPECT_TRUE(me->airborne);
  box->contactSides = 4;
  me->state = AI_STUNNED;
  me->OnLand();
  EXPECT_FALSE(me->airborne);
  EXPECT_FALSE(me->readyToAttack);
  EXPECT_EQ(me->state, AI_STUNNED);  // the stun stays
  EXPECT_EQ(Velocity(archer), Vector2D(0.0f, 0.0f));
}

TEST_F(ZuijinTest, ASecondDeathCheckPlaysNoSecondSound) {
  GameObject* archer = MakeEnemy("prefab/zuijin.json", Vector2D(-2000.0f, 0.0f));
  ASSERT_NE(archer, nullptr);
  auto* me = archer->GetComponent<ZuijinAI>();
  Frame();
  archer->GetComponent<BaseStatComponent>()->hitpoint = 0;
  FrameTrace::Instance().enabled = true;
  FrameTrace::Instance().Take();
  Seconds(0.2f);
  EXPECT_EQ(me->state, AI_DEAD);
  EXPECT_EQ(ScoreManager::Instance().kills, 1);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/ZUIJINDEATH.wav 0.3"});
}

}  // namespace

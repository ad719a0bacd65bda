/*
 * Steps a hovering enemy and the nest that spawns its kind through AI, tween and timer frames,
 * against the fixture's player. Physics is not stepped, so a bird stays where a test puts it and
 * its movement is read from its velocity. Sprite animations do not advance either: a test ends
 * them by hand to move the attack from charge to shot to cooldown. Deaths are caused by setting
 * hit points to zero and take effect in the next frame.
 */
#include <cmath>

#include "ai/OnmorakiAI.h"
#include "ai/OnmorakiSpawnAI.h"
#include "engine/EventDispatcher.h"
#include "gameplay/FireBallBehaviour.h"
#include "gameplay/GameTypedEvent.h"
#include "render/SpriteComponent.h"
#include "tests/enemies/EnemyTestWorld.h"

namespace {

using OnmorakiTest = EnemyTestWorld;

// Range 500, AttackCD 1, MoveSpeed 90.
TEST_F(OnmorakiTest, HoversInThenChargesShootsAndIdlesForItsCooldown) {
  GameObject* bird = MakeEnemy("prefab/onmoraki.json", Vector2D(-800.0f, 0.0f));
  ASSERT_NE(bird, nullptr);
  auto* me = bird->GetComponent<OnmorakiAI>();
  EXPECT_EQ(me->player, player);
  EXPECT_GE(me->keepAway, 200);
  EXPECT_LE(me->keepAway, 250);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Velocity(bird).x, 90.0f);
  EXPECT_EQ(me->state, AI_READY);

  // The range test is strict: a distance of 500 does not start an attack, 499 does.
  bird->SetPositionX(-500.0f);  // exactly at Range: out of range
  Frame();
  EXPECT_EQ(me->state, AI_READY);
  bird->SetPositionX(-499.0f);
  Frame();
  EXPECT_EQ(me->state, AI_ATTACKING);
  EXPECT_EQ(Playing(bird), "charge");
  Frame();
  EXPECT_FLOAT_EQ(Velocity(bird).x, 0.0f);  // no approach while charging

  // The charge's end callback has to run before the shot; the fireball is looked for one frame
  // later.
  EndAnimation(bird, "charge");
  Frame();
  ASSERT_EQ(Named("FireBall"), 1);
  GameObject* fireball = index.find("FireBall")->second;
  EXPECT_EQ(fireball->GetComponent<FireBallBehaviour>()->damage, 1);
  // Positive x, since the player is to the right of the bird.
  EXPECT_NEAR(Velocity(fireball).x, 300.0f, 0.01f);
  EXPECT_EQ(Playing(bird), "attack");
  Frame();
  EXPECT_EQ(Named("FireBall"), 1);

  EndAnimation(bird, "attack");
  EXPECT_EQ(me->state, AI_IDLE);
  // The cooldown of 1 second counts from the end of the attack animation: still idle after 0.9,
  // out of it by 1.1.
  Seconds(0.9f);
  EXPECT_EQ(me->state, AI_IDLE);
  Seconds(0.2f);
  EXPECT_NE(me->state, AI_IDLE);
}

TEST_F(OnmorakiTest, KeepsItsDistanceButBobsAndFreezesWhileTheAIIsPaused) {
  GameObject* bird = MakeEnemy("prefab/onmoraki.json", Vector2D(-190.0f, 0.0f));
  ASSERT_NE(bird, nullptr);
  // No distance is below zero, so the bird cannot start an attack and stop for that reason. At 190
  // it is already nearer than the smallest keepAway, 200, so it has no need to approach.
  bird->GetComponent<OnmorakiAI>()->range = 0;
  Frame();
  // At about half a second sin(-1.5) is close to -1, well before the sign turns at roughly 1.05
  // seconds.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(Velocity(bird).x, 0.0f);
  EXPECT_LT(Velocity(bird).y, 0.0f);  // sin(-3t) x speed, early in the bob
  EXPECT_TRUE(bird->GetComponent<PhysicsCom>()->enabled);
  // The event's bool is the switch: false disables the bird's physics, true enables it again.
  EventDispatcher::Instance().Dispatch<bool>(false, 5);
  EXPECT_FALSE(bird->GetComponent<PhysicsCom>()->enabled);
  EventDispatcher::Instance().Dispatch<bool>(true, 5);
  EXPECT_TRUE(bird->GetComponent<PhysicsCom>()->enabled);
}

TEST_F(OnmorakiTest, TheNestKeepsItsOwnBirdsAtCapacityAndSkipsTicksInFocusMode) {
  GameObject* nest = MakeEnemy("prefab/onmoraki_nest.json", Vector2D(50.0f, 400.0f));
  ASSERT_NE(nest, nullptr);
  auto* spawner = nest->GetComponent<OnmorakiSpawnAI>();  // SpawnInterval 1, SpawnCapacity 2
  Seconds(0.9f);
  EXPECT_EQ(Named("Onmoraki"), 0);  // the first one comes after an interval
  Seconds(0.2f);
  ASSERT_EQ(spawner->alive.size(), 1u);
  OnmorakiAI* first = spawner->alive.front();
  EXPECT_EQ(first->spawner, spawner);
  EXPECT_EQ(first->player, player);
  EXPECT_EQ(first->GetOwner()->GetPosition(), Vector2D(50.0f, 400.0f));

  // A bird of the level does not count toward the nest's cap, nor its death.
  GameObject* stranger = MakeEnemy("prefab/onmoraki.json", Vector2D(900.0f, 0.0f));
  stranger->GetComponent<BaseStatComponent>()->hitpoint = 0;
  Seconds(1.0f);
  EXPECT_EQ(spawner->alive.size(), 2u);
  // A further interval passes with the nest full, so this tick must add nothing.
  Seconds(1.0f);
  EXPECT_EQ(spawner->alive.size(), 2u);

  // A death frees its place at once; the next bird comes at the next tick.
  first->GetOwner()->GetComponent<BaseStatComponent>()->hitpoint = 0;
  Frame();
  EXPECT_EQ(first->state, AI_DEAD);
  EXPECT_EQ(spawner->alive.size(), 1u);
  Global::slowDownTime = true;
  // Longer than the spawn interval, so at least one tick falls inside the slowed stretch.
  Seconds(1.1f);
  EXPECT_EQ(spawner->alive.size(), 1u);  // the tick in focus mode is lost
  Global::slowDownTime = false;
  Seconds(1.0f);
  EXPECT_EQ(spawner->alive.size(), 2u);
}

TEST_F(OnmorakiTest, DiesSilentlyFadingItsSecondSpriteAndCountingTheKill) {
  GameObject* bird = MakeEnemy("prefab/onmoraki.json", Vector2D(-800.0f, 0.0f));
  ASSERT_NE(bird, nullptr);
  OnmorakiAI* heard = nullptr;
  const int32_t id = EventDispatcher::Instance().AddListener<OnmorakiAI*>(
      [&heard](OnmorakiAI* const& b) { heard = b; }, GameTypedEvent::OnmorakiDeath);
  Frame();
  bird->GetComponent<BaseStatComponent>()->hitpoint = 0;
  FrameTrace::Instance().enabled = true;
  // Empties the trace just before the death frame, so that earlier sounds do not reach the check
  // below.
  FrameTrace::Instance().Take();
  Frame();
  EXPECT_EQ(heard, bird->GetComponent<OnmorakiAI>());
  EXPECT_EQ(ScoreManager::Instance().kills, 1);
  for (const std::string& s : Sounds()) EXPECT_EQ(s.find("DEATH"), std::string::npos) << s;
  // The fade takes time, so the alpha is read only after it has had time to finish.
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(bird->GetSpriteComponents()[1]->alpha, 0.0f);
  // The listener writes to a local variable, so it must be removed before the test returns.
  EventDispatcher::Instance().RemoveListener<OnmorakiAI*>(id);
}

}  // namespace

/*
 * Walks the melee Kappa through its state machine: emerging, patrol, drawback, charge, strike,
 * recovery and idling, plus the leap from water, stun, death and focus mode. Some changes come
 * from an animation's end, which the tests trigger by hand, and others from clocks or the player's
 * position, which they reach by running frames. Most of the cases start from an already emerged
 * Kappa, and some write the AI's state directly to skip the steps before it.
 */
#include "ai/KappaMeleeAI.h"

#include "engine/TransformComponent.h"
#include "gameplay/TakeHitDirectionBehaviour.h"
#include "render/ParticleSystem.h"
#include "render/SpriteComponent.h"
#include "tests/enemies/EnemyTestWorld.h"

namespace {

class KappaMeleeTest : public EnemyTestWorld {
 protected:
  // Fixture: MoveSpeed 100, Damage 10, 3 hit points, PatrolRadius 100,
  // SightRange 700, AttackRange 160.
  GameObject* Emerged(const Vector2D& at) {
    // A fatal ASSERT needs a function returning void, so this one records the failure and returns
    // null; callers then stop on their own ASSERT_NE.
    GameObject* kappa = MakeEnemy("prefab/kappa_melee.json", at);
    EXPECT_NE(kappa, nullptr);
    if (!kappa) return nullptr;
    ai = kappa->GetComponent<KappaMeleeAI>();
    Frame();  // joins the AI list; the clocks join the timer list
    EndAnimation(kappa, "emerge");
    return kappa;
  }
  // Points at the AI of the latest Kappa from Emerged, so a loop that spawns several must finish
  // with one before making the next.
  KappaMeleeAI* ai = nullptr;
};

TEST_F(KappaMeleeTest, WaitsInvulnerableUntilItHasEmergedThenFacesThePlayer) {
  GameObject* kappa = MakeEnemy("prefab/kappa_melee.json", Vector2D(-300.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  auto* me = kappa->GetComponent<KappaMeleeAI>();
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  EXPECT_EQ(me->target, player);
  EXPECT_TRUE(stats->invulnerable);
  // The state already reads AI_ATTACKING, but a whole second passes without a charge: the end of
  // "emerge" is what releases it.
  Seconds(1.0f);
  EXPECT_EQ(me->state, AI_ATTACKING);
  EXPECT_EQ(Velocity(kappa), Vector2D(0.0f, 0.0f));

  EndAnimation(kappa, "emerge");
  EXPECT_TRUE(me->emerged);
  EXPECT_FALSE(stats->invulnerable);
  EXPECT_EQ(me->state, AI_READY);
  EXPECT_FALSE(me->movingLeft);  // the player is to its right
  EXPECT_TRUE(kappa->GetComponent<AnimationSpriteCom>()->IsFlipped());
  Frame();  // the guard turns with the sprite
  EXPECT_TRUE(kappa->GetComponent<TakeHitDirectionBehaviour>()->flipped);
}

TEST_F(KappaMeleeTest, SeesAPlayerToTheRightAtAnyDistanceButToTheLeftOnlyInsideSightRange) {
  struct Case {
    // With the player at x 0, a Kappa at -5000 has her to its right and sees her far beyond 700.
    // To the left the limit is strict: 700 is unseen, 699 is seen.
    float kappaX;
    bool seen;
  } cases[] = {{-5000.0f, true}, {700.0f, false}, {699.0f, true}};
  for (const Case& c : cases) {
    GameObject* kappa = Emerged(Vector2D(c.kappaX, 0.0f));
    ASSERT_NE(kappa, nullptr);
    Frame();
    EXPECT_EQ(ai->state, c.seen ? AI_DRAWING_BACK : AI_READY) << c.kappaX;
    EXPECT_EQ(Playing(kappa), c.seen ? "drawback" : "walk") << c.kappaX;
    kappa->GetComponent<BaseStatComponent>()->hitpoint = 0;
    Frame();
  }
}

TEST_F(KappaMeleeTest, ChargesStrikesOnceRecoversIdlesAndTurnsBackToThePlayer) {
  GameObject* kappa = Emerged(Vector2D(-600.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  Frame();
  ASSERT_EQ(ai->state, AI_DRAWING_BACK);
  EndAnimation(kappa, "drawback");
  EXPECT_EQ(ai->state, AI_ATTACKING);
  Frame();
  EXPECT_FLOAT_EQ(Velocity(kappa).x, 200.0f);  // twice MoveSpeed, toward the player

  // The charge is steered once a second: a player jumping over is followed late.
  player->SetPositionX(-1000.0f);
  Frame();
  EXPECT_FLOAT_EQ(Velocity(kappa).x, 200.0f);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(Velocity(kappa).x, -200.0f);

  ReadyPlayerForHits();
  const int before = PlayerHP();
  player->SetPositionX(-600.0f + 150.0f);  // inside AttackRange 160
  Frame();
  EXPECT_EQ(ai->state, AI_RECOVERING);
  EXPECT_EQ(PlayerHP(), before - 10);
  EXPECT_EQ(Velocity(kappa), Vector2D(0.0f, 0.0f));
  // Made ready again so that unchanged hit points mean the Kappa struck once, not that the player
  // could not be hit.
  ReadyPlayerForHits();
  Seconds(0.5f);
  EXPECT_EQ(PlayerHP(), before - 10);  // one strike, one hit

  EndAnimation(kappa, "recover");
  EXPECT_EQ(ai->state, AI_IDLE);
  Seconds(1.9f);
  EXPECT_EQ(ai->state, AI_IDLE);
  // Twelve frames at 60 a second add 0.2 seconds, so idling must end between 1.9 and 2.1. The loop
  // stops on the frame the state changes, because one more could already turn AI_READY into
  // AI_DRAWING_BACK.
  for (int i = 0; i < 12 && ai->state == AI_IDLE; ++i) Frame();
  EXPECT_EQ(ai->state, AI_READY);
  EXPECT_FALSE(ai->movingLeft);  // faces the player, to its right, again
}

TEST_F(KappaMeleeTest, NeverStrikesWithAZeroAttackRange) {
  GameObject* kappa = Emerged(Vector2D(-100.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  // The player stands at the Kappa's own x, so even a distance of 0 must not count as within a
  // range of 0; a strike would have moved the state to AI_RECOVERING.
  ai->attackRange = 0;
  ai->state = AI_ATTACKING;
  player->SetPositionX(-100.0f);
  Seconds(0.5f);
  EXPECT_EQ(ai->state, AI_ATTACKING);
  EXPECT_EQ(PlayerHP(), 100);
}

TEST_F(KappaMeleeTest, PatrolTurnsAfterPatrolRadiusWholeUnits) {
  // MoveSpeed 100 at 60 frames: 1.67 a frame, truncated to 1.
  GameObject* kappa = Emerged(Vector2D(800.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  // From 800 the player is out of sight to the left, so it patrols. Each frame adds 1, giving 99
  // after 99 frames; the 100th reaches PatrolRadius, turns it and resets the count. Without the
  // truncation it would turn after about 60.
  ai->movingLeft = true;
  for (int i = 0; i < 99; ++i) Frame();
  EXPECT_TRUE(ai->movingLeft);
  EXPECT_EQ(ai->patrolDistance, 99);
  EXPECT_FLOAT_EQ(Velocity(kappa).x, -100.0f);
  Frame();
  EXPECT_FALSE(ai->movingLeft);
  EXPECT_EQ(ai->patrolDistance, 0);
  EXPECT_TRUE(kappa->GetComponent<AnimationSpriteCom>()->IsFlipped());
}

TEST_F(KappaMeleeTest, LeapsOutOfTheWaterUnderThePlayerSplashingOnceAtTheWaterLine) {
  GameObject* kappa = Emerged(Vector2D(-300.0f, -400.0f));
  ASSERT_NE(kappa, nullptr);
  player->SetPosition(Vector2D(-100.0f, 300.0f));
  PlayerOnFloor(true);
  FrameTrace::Instance().enabled = true;
  // Empties the trace so that earlier sounds are not counted.
  FrameTrace::Instance().Take();
  ASSERT_NE(ai->splashEffect, nullptr);
  auto* splash = ai->splashEffect->GetComponent<AnimationSpriteCom>();
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->visible);  // no splash lying about before any leap

  ai->OnBelowWater(player->GetPosition());
  EXPECT_TRUE(ai->jumping);
  // The leap starts by moving it from x -300 to right under the player; the collider and gravity
  // stay off until it lands.
  EXPECT_FLOAT_EQ(kappa->GetPosition().x, -100.0f);
  EXPECT_EQ(Velocity(kappa), Vector2D(0.0f, 500.0f));
  EXPECT_FALSE(kappa->GetComponent<ColliderComponent>()->active);
  EXPECT_FALSE(kappa->GetComponent<PhysicsCom>()->useGravity);

  int splashes = 0;
  // The test raises it by hand, 8 units a frame, close to the 500 / 60 = 8.3 of its leap speed.
  // The last step is y 312, just above the player's 300, by which point the leap must have ended.
  for (float y = -400.0f; y < 320.0f; y += 8.0f) {
    kappa->SetPositionY(y);
    Frame();
    for (const std::string& s : Sounds()) splashes += s.find("KAPPAJUMPFROMWATER") != std::string::npos;
  }
  EXPECT_EQ(splashes, 1);
  EXPECT_TRUE(splash->visible);
  EXPECT_EQ(splash->GetPlayLabel(), "splash");
  EXPECT_FLOAT_EQ(ai->splashEffect->GetPosition().x, -100.0f);
  // The splash outlasts the leap and is hidden by the end of its own animation.
  EndAnimation(ai->splashEffect, "splash");
  EXPECT_FALSE(splash->visible);
  EXPECT_FALSE(ai->jumping);
  EXPECT_EQ(ai->state, AI_IDLE);
  EXPECT_EQ(Playing(kappa), "land");
  EXPECT_TRUE(kappa->GetComponent<ColliderComponent>()->active);
  EXPECT_TRUE(kappa->GetComponent<PhysicsCom>()->useGravity);
}

TEST_F(KappaMeleeTest, APlayerInTheAirOrTooFarSidewaysStartsNoLeap) {
  GameObject* kappa = Emerged(Vector2D(-300.0f, -400.0f));
  ASSERT_NE(kappa, nullptr);
  player->SetPosition(Vector2D(-100.0f, 300.0f));
  // At 200 sideways only the missing floor can refuse the leap; below, with the floor back, only
  // the 640 can.
  PlayerOnFloor(false);
  ai->OnBelowWater(player->GetPosition());
  EXPECT_FALSE(ai->jumping);
  PlayerOnFloor(true);
  player->SetPositionX(-300.0f + 640.0f);
  ai->OnBelowWater(player->GetPosition());
  EXPECT_FALSE(ai->jumping);
}

TEST_F(KappaMeleeTest, AStunLastsThreeSecondsAndEndsReady) {
  GameObject* kappa = Emerged(Vector2D(800.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  ai->state = AI_STUNNED;
  Frame();
  ASSERT_NE(ai->stunEffect, nullptr);
  EXPECT_TRUE(ai->stunEffect->GetSpriteComponents().front()->visible);
  EXPECT_EQ(ai->stunEffect->GetPosition(), kappa->GetPosition());
  // With the frame above, this comes to about 2.92 seconds, and the next 0.2 passes three. Out of
  // sight at 800, the Kappa then stays AI_READY instead of drawing back.
  Seconds(2.9f);
  EXPECT_EQ(ai->state, AI_STUNNED);
  Seconds(0.2f);
  EXPECT_EQ(ai->state, AI_READY);
  EXPECT_FALSE(ai->stunEffect->GetSpriteComponents().front()->visible);
}

TEST_F(KappaMeleeTest, DiesOnceEvenWhenStunnedCountingTheKill) {
  GameObject* kappa = Emerged(Vector2D(800.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  ai->state = AI_STUNNED;
  // Stun and empty hit points meet in the same frame, and death must win.
  kappa->GetComponent<BaseStatComponent>()->hitpoint = 0;
  FrameTrace::Instance().enabled = true;
  FrameTrace::Instance().Take();
  Frame();
  EXPECT_EQ(ai->state, AI_DEAD);
  EXPECT_EQ(ScoreManager::Instance().kills, 1);
  auto* splatter = ai->deathEffect->GetComponent<AnimationSpriteCom>();
  EXPECT_TRUE(splatter->visible);
  EXPECT_EQ(splatter->GetPlayLabel(), "splatter");
  EXPECT_EQ(ai->deathEffect->GetPosition(), kappa->GetPosition());
  EXPECT_EQ(Playing(kappa), "dead");
  const std::vector<std::string> sounds = Sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound resources/audio/KAPPADEATH.wav 0.3"), sounds.end());
  // Further frames spent dead must not count the kill again.
  Seconds(0.5f);
  EXPECT_EQ(ScoreManager::Instance().kills, 1);
}

TEST_F(KappaMeleeTest, StandsStillAndDecidesNothingInFocusMode) {
  GameObject* kappa = Emerged(Vector2D(-600.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  // At -600 it sees the player and would draw back on the next frame, so staying AI_READY is the
  // mode's doing. The flag holds the body and the decisions, while OnSlowTime, called by hand
  // here, switches the particles.
  Global::slowDownTime = true;
  Seconds(0.5f);
  EXPECT_FALSE(kappa->GetComponent<PhysicsCom>()->enabled);
  EXPECT_EQ(ai->state, AI_READY);
  ai->OnSlowTime(true);
  EXPECT_TRUE(kappa->GetParticleSystems()[1]->emitting);
  Global::slowDownTime = false;
  ai->OnSlowTime(false);
  EXPECT_FALSE(kappa->GetParticleSystems()[1]->emitting);
  Frame();
  EXPECT_TRUE(kappa->GetComponent<PhysicsCom>()->enabled);
  EXPECT_EQ(ai->state, AI_DRAWING_BACK);
}

}  // namespace

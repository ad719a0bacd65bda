/*
 * Checks how two Kappa AIs choose between walking, attacking and hiding, with time and animations
 * stepped by the test. Each case spawns a Kappa from its prefab, runs one frame, then ends
 * "emerge" by hand, because the AIs go on from the end of an animation and not from elapsed time
 * alone. Moving the player between those steps shows which moment an AI judges by.
 */
#include "ai/KappaHelmetAI.h"
#include "ai/KappaShieldAI.h"
#include "gameplay/ArrowBehaviour.h"
#include "tests/enemies/EnemyTestWorld.h"

namespace {

using KappaHelmetTest = EnemyTestWorld;
using KappaShieldTest = EnemyTestWorld;

// AttackRange 160: the hit is judged at the swing's end within sqrt(1.5) x 160.
TEST_F(KappaHelmetTest, TheSwingHitsOnlyAPlayerStillInReachWhenItEnds) {
  // The reach is about 195.96, so 190 is still hit and 200 is missed; both swings start with the
  // player at 100, well inside.
  struct Case {
    float endX;
    bool hit;
  } cases[] = {{190.0f, true}, {200.0f, false}};
  for (const Case& c : cases) {
    GameObject* kappa = MakeEnemy("prefab/kappa_helmet.json", Vector2D(0.0f, 0.0f));
    ASSERT_NE(kappa, nullptr);
    auto* me = kappa->GetComponent<KappaHelmetAI>();
    Frame();
    EndAnimation(kappa, "emerge");
    EXPECT_EQ(me->state, AI_READY);
    player->SetPosition(Vector2D(100.0f, 0.0f));
    ReadyPlayerForHits();
    const int before = PlayerHP();
    Frame();
    EXPECT_EQ(me->state, AI_IDLE);
    EXPECT_EQ(Playing(kappa), "attack");
    EXPECT_EQ(PlayerHP(), before);
    player->SetPositionX(c.endX);
    EndAnimation(kappa, "attack");
    EXPECT_EQ(PlayerHP(), c.hit ? before - 10 : before) << c.endX;
    // Retires this Kappa before the next case puts another at the same spot.
    kappa->GetComponent<BaseStatComponent>()->hitpoint = 0;
    Frame();
  }
}

TEST_F(KappaHelmetTest, WalksTowardThePlayerChoosingTheWayOnceASecond) {
  GameObject* kappa = MakeEnemy("prefab/kappa_helmet.json", Vector2D(-500.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  auto* me = kappa->GetComponent<KappaHelmetAI>();
  Frame();
  EndAnimation(kappa, "emerge");
  Frame();
  EXPECT_FLOAT_EQ(Velocity(kappa).x, 100.0f);
  EXPECT_EQ(Playing(kappa), "walk");
  // The player is now behind it, yet the old direction holds until the one-second choice comes
  // round; 1.1 seconds is just past that.
  player->SetPositionX(-1000.0f);
  Frame();
  EXPECT_FLOAT_EQ(Velocity(kappa).x, 100.0f);
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(Velocity(kappa).x, -100.0f);
  EXPECT_EQ(me->state, AI_READY);
}

// SightRange 700, ShotSpeed 800.
TEST_F(KappaShieldTest, ComesOutThrowsOneSpearAndHidesASecondLater) {
  GameObject* kappa = MakeEnemy("prefab/kappa_shield.json", Vector2D(-300.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  auto* me = kappa->GetComponent<KappaShieldAI>();
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  // The offset from the Kappa is (400, 300), length 500: inside SightRange, and a direction of
  // (0.8, 0.6) for the spear, giving a velocity of (640, 480).
  player->SetPosition(Vector2D(100.0f, 300.0f));
  Frame();
  EXPECT_TRUE(stats->invulnerable);
  EndAnimation(kappa, "emerge");
  EXPECT_FALSE(stats->invulnerable);
  EXPECT_EQ(Playing(kappa), "attack");
  EXPECT_TRUE(kappa->GetComponent<AnimationSpriteCom>()->IsFlipped());
  Frame();
  EXPECT_EQ(Named("Spear"), 0);  // no spear before "attack" has ended

  EndAnimation(kappa, "attack");
  Frame();
  Frame();
  ASSERT_EQ(Named("Spear"), 1);
  GameObject* spear = index.find("Spear")->second;
  EXPECT_EQ(spear->GetComponent<ArrowBehaviour>()->damage, 1);
  const Vector2D v = Velocity(spear);
  EXPECT_NEAR(v.x, 800.0f * 0.8f, 0.01f);
  EXPECT_NEAR(v.y, 800.0f * 0.6f, 0.01f);

  Seconds(1.05f);
  EXPECT_EQ(Playing(kappa), "hide");
  EndAnimation(kappa, "hide");
  EXPECT_TRUE(stats->invulnerable);
  EXPECT_FALSE(me->up);
  Frame();  // the player is still in sight: out again
  EXPECT_TRUE(me->up);
  EXPECT_EQ(Playing(kappa), "emerge");
  EXPECT_EQ(Named("Spear"), 1);
}

TEST_F(KappaShieldTest, APlayerLeavingSightMakesItHideAndWaitForTheShell) {
  GameObject* kappa = MakeEnemy("prefab/kappa_shield.json", Vector2D(0.0f, 0.0f));
  ASSERT_NE(kappa, nullptr);
  auto* me = kappa->GetComponent<KappaShieldAI>();
  player->SetPosition(Vector2D(300.0f, 0.0f));
  Frame();
  EndAnimation(kappa, "emerge");
  player->SetPositionX(700.0f);  // exactly at SightRange: out of sight
  Frame();
  EXPECT_TRUE(me->hiding);
  EXPECT_EQ(Playing(kappa), "hide");
  // Back in sight at 300, but a hide once begun runs to its end; the frame after that brings the
  // Kappa out again.
  player->SetPositionX(300.0f);
  Frame();
  EXPECT_EQ(Playing(kappa), "hide");
  EXPECT_FALSE(me->canShoot);  // "attack" was cut short
  EndAnimation(kappa, "hide");
  Frame();
  EXPECT_EQ(Playing(kappa), "emerge");
}

}  // namespace

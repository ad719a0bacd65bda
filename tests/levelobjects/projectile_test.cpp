/*
 * Checks how fireballs and arrows turn, count distance, fade, hit and burst. A test makes a shot
 * with Shoot, steps it with Frame or Fly, and delivers contacts by hand with Touch or Post. Frame
 * runs the behaviours but moves no body: Fly adds the movement, and only for the shot passed to
 * it, so a second shot keeps its place while its behaviour still runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/TransformComponent.h"
#include "gameplay/ArrowBehaviour.h"
#include "gameplay/FireBallBehaviour.h"
#include "render/ConePS.h"
#include "tests/levelobjects/LevelObjectTestWorld.h"

namespace {

class ProjectileTest : public LevelObjectTestWorld {
 protected:
  // Sets the damage on whichever behaviour the prefab carries, so one helper serves both kinds of
  // shot. A damage of 1 makes a hit show as 10 to 9 hit points. The AI update of zero length
  // registers the shot without using up flight time.
  GameObject* Shoot(const std::string& prefab, Vector2D at, Vector2D velocity) {
    GameObject* shot = Spawn(prefab, at);
    Body(shot)->velocity = velocity;
    if (auto* f = shot->GetComponent<FireBallBehaviour>()) f->damage = 1;
    if (auto* a = shot->GetComponent<ArrowBehaviour>()) a->damage = 1;
    AIManager::Instance().Update(0.0f);  // joins the AI list
    return shot;
  }
  static float Angle(const GameObject* o) { return o->GetComponent<TransformComponent>()->angle; }
  // The flight as the game runs it: the AI pass, then the body moves.
  void Fly(GameObject* shot, int frames) {
    for (int i = 0; i < frames; ++i) {
      Frame();
      // The enabled flag is read after Frame because the AI pass can switch the body off; a held
      // shot then stays where it is.
      PhysicsCom* body = Body(shot);
      if (body->enabled) shot->SetPosition(shot->GetPosition() + body->velocity * kDt);
    }
  }
};

TEST_F(ProjectileTest, ShotsFaceTheirFlight) {
  GameObject* ball = Shoot("prefab/fireball.json", {0, 0}, {0, 100});
  GameObject* arrow = Shoot("prefab/arrow.json", {0, 0}, {0, 100});
  Frame();
  // Straight up is 90 degrees. The fireball's angle adds 135 to that, giving 225, while the arrow
  // takes the flight angle as it is.
  EXPECT_NEAR(Angle(ball), 90.0f + 135.0f, 1e-3);
  EXPECT_NEAR(Angle(arrow), 90.0f, 1e-3);
}

TEST_F(ProjectileTest, DistanceCountsWholeUnitsOnly) {
  const struct {
    float vx;
    int frames;
    int travelled;
  } cases[] = {
      {64.0f * 1.5f, 4, 4},    // 1.5 a frame: the half is dropped every time
      {-64.0f * 2.0f, 3, -6},
      {32.0f, 10, 0},          // below one unit a frame: never counts
  };
  // At 64 frames a second, 96 units a second is 1.5 a frame, counted as 1, so four frames give 4
  // and not 6. To the left, 2 a frame over three frames gives -6.
  for (const auto& c : cases) {
    GameObject* ball = Shoot("prefab/fireball.json", {0, 0}, {c.vx, 0});
    Fly(ball, c.frames);
    EXPECT_EQ(ball->GetComponent<FireBallBehaviour>()->travelledX, c.travelled) << c.vx;
  }
}

TEST_F(ProjectileTest, OutOfRangeShotsFadeThenGo) {
  GameObject* far = Shoot("prefab/fireball.json", {0, 0}, {64.0f * 100, 0});
  GameObject* up = Shoot("prefab/arrow.json", {0, -800}, {0, -640});
  // 6400 a second is 100 a frame, so ten frames end at exactly 1000, still in range. Fly does not
  // move the arrow, which waits at -800, exactly on its own limit.
  Fly(far, 10);
  EXPECT_FALSE(far->GetComponent<FireBallBehaviour>()->spent);
  EXPECT_FALSE(up->GetComponent<ArrowBehaviour>()->spent);
  up->SetPositionY(-801.0f);
  Fly(far, 1);  // 1100 units: past 1000; the arrow is past 800 below
  EXPECT_TRUE(far->GetComponent<FireBallBehaviour>()->spent);
  EXPECT_TRUE(up->GetComponent<ArrowBehaviour>()->spent);
  // The arrow flies straight down, so it counted no sideways distance: its height alone spent it.
  EXPECT_EQ(up->GetComponent<ArrowBehaviour>()->travelledX, 0);

  // A spent arrow still turns with its flight; the fireball stops turning.
  Body(up)->velocity = Vector2D(100, 0);
  Body(far)->velocity = Vector2D(0, -100);
  Frame();
  EXPECT_NEAR(Angle(up), 0.0f, 1e-3);
  // Had it still turned, straight down would give -90 + 135 = 45. The 135 is left over from its
  // level flight.
  EXPECT_NEAR(Angle(far), 135.0f, 1e-3);

  // The fade began in the frame it was spent: 44 frames in it is still on.
  Frames(42);
  EXPECT_FALSE(Queued(far));
  EXPECT_GT(Animated(far)->alpha, 0.0f);
  // One frame from Fly, one for the angle check and the 42 above make 44. This is the 45th, the
  // one that ends the fireball's fade.
  Frame();
  EXPECT_TRUE(Queued(far));
  EXPECT_TRUE(Queued(up));
}

TEST_F(ProjectileTest, ContactHurtsThePlayerAndRemovesTheShot) {
  GameObject* player = Spawn("prefab/player.json", {50, 0});
  GameObject* ball = Shoot("prefab/fireball.json", {0, 0}, {100, 0});
  GameObject* arrow = Shoot("prefab/arrow.json", {0, 0}, {100, 0});
  Touch(ball, player);
  EXPECT_EQ(Hitpoints(player), 9);
  EXPECT_TRUE(Queued(ball));
  Touch(ball, player);  // spent
  EXPECT_EQ(Hitpoints(player), 9);

  // Anything it meets removes it, hurt or not.
  GameObject* crate = Spawn("prefab/crate.json");
  Touch(arrow, crate);
  // The arrow carries a damage of 1, yet the crate keeps its full 10.
  EXPECT_EQ(Hitpoints(crate), 10);
  EXPECT_TRUE(Queued(arrow));
}

TEST_F(ProjectileTest, FadingShotDoesNoDamage) {
  GameObject* player = Spawn("prefab/player.json");
  GameObject* arrow = Shoot("prefab/arrow.json", {0, 900}, {0, 10});
  Frame();
  ASSERT_TRUE(arrow->GetComponent<ArrowBehaviour>()->spent);
  Touch(arrow, player);
  EXPECT_EQ(Hitpoints(player), 10);
}

TEST_F(ProjectileTest, FireballBurstsOnTheGround) {
  GameObject* player = Spawn("prefab/player.json");
  GameObject* ball = Shoot("prefab/fireball.json", {0, 0}, {100, -100});
  // This frame turns the ball to -45 + 135 = 90, so the angle of 0 checked below has to come from
  // the burst.
  Frame();
  // Drops the sounds logged so far, so that the list compared below holds the burst's sound alone.
  Sounds();
  Post(ball, 2);
  EXPECT_EQ(Body(ball)->velocity.x, 0.0f);
  EXPECT_EQ(Body(ball)->velocity.y, 0.0f);
  EXPECT_EQ(Animated(ball)->GetPlayLabel(), "dead");
  EXPECT_TRUE(ball->GetComponent<ConePS>()->emitting);
  EXPECT_TRUE(ball->GetComponent<ColliderComponent>()->GetCollideWithVector().empty());
  EXPECT_EQ(ball->GetComponent<ColliderComponent>()->collideMask, 0u);
  EXPECT_EQ(Angle(ball), 0.0f);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Resources/Audio/ONMORAKIFIREKABOOM.wav 0.3"});

  // A contact that still arrives during the burst must neither hurt nor queue the ball, or "dead"
  // would be cut short.
  Touch(ball, player);
  EXPECT_EQ(Hitpoints(player), 10);
  EXPECT_FALSE(Queued(ball));
  Seconds(0.5f);  // the end of "dead" removes it
  EXPECT_TRUE(Queued(ball));
}

TEST_F(ProjectileTest, ArrowVanishesOnTheGround) {
  GameObject* arrow = Shoot("prefab/arrow.json", {0, 0}, {100, 0});
  Post(arrow, 2);
  EXPECT_TRUE(arrow->GetComponent<ArrowBehaviour>()->spent);
  EXPECT_TRUE(Queued(arrow));
}

TEST_F(ProjectileTest, FocusModeHoldsShotsInTheAir) {
  GameObject* ball = Shoot("prefab/fireball.json", {0, 0}, {640, 0});
  Fly(ball, 2);
  const float x = ball->GetPosition().x;
  const int travelled = ball->GetComponent<FireBallBehaviour>()->travelledX;
  Global::slowDownTime = true;
  // At 640 a second one moved frame would add 10 units, so a single frame that slipped through
  // would show in both the position and the count.
  Fly(ball, 5);
  EXPECT_FALSE(Body(ball)->enabled);
  EXPECT_EQ(ball->GetPosition().x, x);
  EXPECT_EQ(ball->GetComponent<FireBallBehaviour>()->travelledX, travelled);
  Global::slowDownTime = false;
  Fly(ball, 1);
  EXPECT_TRUE(Body(ball)->enabled);
  // The hold only switches the body off. Its velocity is kept, so the flight goes on at the old
  // speed.
  EXPECT_EQ(Body(ball)->velocity.x, 640.0f);
  EXPECT_GT(ball->GetPosition().x, x);
}

}  // namespace

/*
 * Steps bodies that have no colliders through PhysicsManager::Update and checks the numbers. The
 * expected values rest on the order within a step: the position moves with the velocity from
 * before, then the acceleration is worked out from force and gravity, then the velocity takes it
 * up and the force decays. Start index, slow-down and editor or replay state are shared with the
 * managers and outlive a test's world.
 */
#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Pastes the body text straight into the PhysicsComponent object, so it must be valid JSON members
// without a trailing comma. The depth of 0.5 lets a test see that a step leaves z alone.
std::string BodyPrefab(const std::string& tag, const std::string& body) {
  return R"({"Name": "Body", "Tag": ")" + tag +
         R"(", "data": [{"ComponentName": "TransformComponent", "Position": [0, 0, 0.5], "Scale": [1, 1], "Angle": 0},
                        {"ComponentName": "PhysicsComponent", )" +
         body + "}]}";
}

}  // namespace

TEST(PhysicsStep, GravityIntegratesExplicitly) {
  PhysicsTestWorld world;
  GameObject* o = world.Make(BodyPrefab("Default", R"("Velocity": [0, 0], "Gravity": true)"), {10, 100});
  PhysicsManager& m = PhysicsManager::Instance();
  m.Update(kDt);
  EXPECT_EQ(o->GetPosition(), Vector2D(10, 100));  // moved with the velocity before the step
  // Gravity pulls at 3500 units per second squared, so each step adds 58.33 of downward speed.
  EXPECT_NEAR(BodyOf(o)->velocity.y, -3500.0f / 60.0f, 1e-3);
  m.Update(kDt);
  EXPECT_NEAR(o->GetPosition().y, 100.0f - 3500.0f / 3600.0f, 1e-3);  // about 0.97 down
  EXPECT_NEAR(BodyOf(o)->velocity.y, -2 * 3500.0f / 60.0f, 1e-3);
  EXPECT_FLOAT_EQ(o->GetComponent<TransformComponent>()->position.z, 0.5f);
  // The step must write the new position into the matrix as well, where element 7 holds y.
  EXPECT_FLOAT_EQ(o->GetComponent<TransformComponent>()->matrix.m[7], o->GetPosition().y);
}

TEST(PhysicsStep, PrefabAccelerationLastsUntilTheFirstStep) {
  PhysicsTestWorld world;
  GameObject* o = world.Make(BodyPrefab("Default", R"("Acceleration": [0, 100], "Velocity": [5, 0])"));
  EXPECT_EQ(BodyOf(o)->acceleration, Vector2D(0, 100));
  PhysicsManager::Instance().Update(kDt);
  // The step works the acceleration out afresh before using it. With neither force nor gravity it
  // is zero, so the prefab's 100 never reaches the velocity.
  EXPECT_EQ(BodyOf(o)->acceleration, Vector2D(0, 0));
  EXPECT_EQ(BodyOf(o)->velocity, Vector2D(5, 0));
  EXPECT_FLOAT_EQ(o->GetPosition().x, 5 * kDt);
}

TEST(PhysicsStep, ForceDecaysByTheAccelerationItGives) {
  PhysicsTestWorld world;
  GameObject* o = world.Make(BodyPrefab("Default", R"("Velocity": [0, 0])"));
  BodyOf(o)->force = Vector2D(10, 0);
  PhysicsManager::Instance().Update(kDt);
  EXPECT_FLOAT_EQ(BodyOf(o)->acceleration.x, 10.0f);
  EXPECT_FLOAT_EQ(BodyOf(o)->velocity.x, 10 * kDt);
  // The force loses acceleration times dt: 10 - 10 / 60 = 9.83 after the first step. The body has
  // the default mass of 1, so force and acceleration are equal.
  EXPECT_FLOAT_EQ(BodyOf(o)->force.x, 10 * (1 - kDt));
  PhysicsManager::Instance().Update(kDt);
  EXPECT_FLOAT_EQ(BodyOf(o)->force.x, 10 * (1 - kDt) * (1 - kDt));
}

// The slow-down scales only the move of an enemy. Three steps at factor 0 leave it in place with a
// downward speed of 175, while the player moves 2 units a step along x as usual.
TEST(PhysicsStep, FocusModeHoldsEnemiesWhileTheirSpeedStillGrows) {
  PhysicsTestWorld world;
  GameObject* enemy = world.Make(BodyPrefab("Enemy", R"("Velocity": [120, 0], "Gravity": true)"), {0, 100});
  GameObject* player = world.Make(BodyPrefab("Player", R"("Velocity": [120, 0], "Gravity": true)"), {0, 100});
  Global::slowDownTime = true;
  Global::slowDownFactor = 0.0f;
  for (int i = 0; i < 3; ++i) PhysicsManager::Instance().Update(kDt);
  EXPECT_EQ(enemy->GetPosition(), Vector2D(0, 100));
  EXPECT_NEAR(BodyOf(enemy)->velocity.y, -3 * 3500.0f / 60.0f, 1e-2);
  EXPECT_NEAR(player->GetPosition().x, 3 * 120 * kDt, 1e-4);

  // A partial factor scales the move, not the velocity update.
  Global::slowDownFactor = 0.25f;
  const Vector2D before = enemy->GetPosition();
  const Vector2D v = BodyOf(enemy)->velocity;
  PhysicsManager::Instance().Update(kDt);
  EXPECT_NEAR(enemy->GetPosition().x, before.x + v.x * 0.25f * kDt, 1e-4);
  EXPECT_NEAR(enemy->GetPosition().y, before.y + v.y * 0.25f * kDt, 1e-4);
  EXPECT_NEAR(BodyOf(enemy)->velocity.y, v.y - 3500.0f * kDt, 1e-2);

  Global::slowDownTime = false;
  // By now four steps of gravity have built up a speed of 233.3, so the first unslowed step drops
  // the enemy by about 3.9 at once.
  const Vector2D b2 = enemy->GetPosition();
  const Vector2D v2 = BodyOf(enemy)->velocity;
  PhysicsManager::Instance().Update(kDt);
  EXPECT_NEAR(enemy->GetPosition().y, b2.y + v2.y * kDt, 1e-3);  // falls with the speed it gathered
}

TEST(PhysicsStep, DisabledFarAwayFrozenAndSkippedBodiesStayPut) {
  enum Case { kDisabled, kFarAway, kFrozenList, kEditor, kReplay };
  for (const Case c : {kDisabled, kFarAway, kFrozenList, kEditor, kReplay}) {
    SCOPED_TRACE(static_cast<int>(c));
    PhysicsTestWorld world;
    GameObject* o = world.Make(BodyPrefab("Default", R"("Velocity": [60, 60], "Gravity": true)"));
    // Without a force to begin with, a step that only let the force decay would go unnoticed.
    BodyOf(o)->force = Vector2D(1, 1);
    PhysicsManager& m = PhysicsManager::Instance();
    if (c == kDisabled) BodyOf(o)->enabled = false;
    if (c == kFarAway) o->activity = 2;
    if (c == kFrozenList) m.startIndex = m.ListCount();
    if (c == kEditor) Global::inEditor = true;
    if (c == kReplay) Global::playbackState = Global::PLAYBACK_REPLAY;
    m.Update(kDt);
    EXPECT_EQ(o->GetPosition(), Vector2D(0, 0));
    EXPECT_EQ(BodyOf(o)->velocity, Vector2D(60, 60));
    EXPECT_EQ(BodyOf(o)->force, Vector2D(1, 1));
    // These outlive the world, so every case resets them. The checks above are EXPECT and not
    // ASSERT, so a failure still gets here.
    m.startIndex = 0;
    Global::inEditor = false;
    Global::playbackState = Global::PLAYBACK_OFF;
  }
}

// With no transform there is nothing to move, but the step must skip just the move and not the
// whole body.
TEST(PhysicsStep, BodyWithoutATransformStillIntegratesItsVelocity) {
  PhysicsTestWorld world;
  GameObject* o = world.Make(R"({"Name": "Bare", "data": [{"ComponentName": "PhysicsComponent", "Gravity": true}]})");
  PhysicsManager::Instance().Update(kDt);
  EXPECT_NEAR(BodyOf(o)->velocity.y, -3500.0f * kDt, 1e-3);
}

TEST(PhysicsStep, RegistrationFollowsTheNewestListAndShutdown) {
  PhysicsTestWorld game;
  GameObject* a = game.Make(BodyPrefab("Default", R"("Velocity": [0, 0])"));
  PhysicsTestWorld pause;
  GameObject* b = pause.Make(BodyPrefab("Default", R"("Velocity": [0, 0])"));
  EXPECT_EQ(game.bodies, std::vector<PhysicsCom*>{BodyOf(a)});
  EXPECT_EQ(pause.bodies, std::vector<PhysicsCom*>{BodyOf(b)});
  // The pause list is the newest by now, so Shutdown has to find the body in the older list it was
  // registered in.
  BodyOf(a)->Shutdown();
  EXPECT_TRUE(game.bodies.empty());
  BodyOf(a)->Shutdown();  // no list holds it any more
  EXPECT_EQ(pause.bodies.size(), 1u);

  PhysicsCom* copy = static_cast<PhysicsCom*>(BodyOf(b)->Clone());
  EXPECT_EQ(copy->parentMatrix, BodyOf(b)->parentMatrix);
  EXPECT_TRUE(copy->enabled);
  EXPECT_EQ(copy->mass, 1.0f);
  // Clone hands its result to the caller, who has to delete it.
  delete copy;
}

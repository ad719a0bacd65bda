/*
 * Strikes spawned prefabs with slashes and checks the hit points lost, where the effects land,
 * which labels and sounds play, and which strokes are ignored or blocked. The first test lets the
 * collider manager find the crossing; the other tests that strike hand the slash over through
 * Touch. Sounds returns what was recorded since its last call, so a bare call just before a stroke
 * discards older sounds. The last two tests strike nothing and question the guard's flags
 * directly.
 */
#include <cmath>

#include "engine/PropertyManager.h"
#include "engine/PropertyText.h"
#include "engine/TransformComponent.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/TakeHitBehaviour.h"
#include "gameplay/TakeHitDirectionBehaviour.h"
#include "physics/AABB.h"
#include "physics/PhysicsCom.h"
#include "tests/stats/StatsTestWorld.h"

namespace {

using TakeHit = StatsTestWorld;

// The object must have a collider, since the lookup is followed without a check; the barrel below
// has none.
AABB* Box(GameObject* object) { return object->GetComponent<ColliderComponent>()->GetFirstAABB(); }
int Hp(GameObject* object) { return object->GetComponent<BaseStatComponent>()->hitpoint; }
// Accepts whichever of the three slash sounds the behaviour picked, so the tests do not depend on
// the choice.
bool IsSlashSound(const std::string& s) {
  return s == "Resources/Audio/SLASH_01.wav 0.2" || s == "Resources/Audio/SLASH_02.wav 0.2" ||
         s == "Resources/Audio/SLASH_03.wav 0.2";
}

TEST_F(TakeHit, CollisionPassHitCostsOnePointAndPlacesTheEffectsWhereTheStrokeCrossed) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  auto* behaviour = kappa->GetComponent<TakeHitBehaviour>();
  // Fatal checks, because both effects are dereferenced further down.
  ASSERT_NE(behaviour->slashEffect, nullptr);
  ASSERT_NE(behaviour->damageEffect, nullptr);
  // A long stroke, left to right through the box at y 10; a length-based rule
  // would deal more than one point.
  Slash(Vector2D(0.0f, 10.0f), 0.0f, 900.0f);
  kappa->GetComponent<PhysicsCom>()->velocity = Vector2D();  // the pass sweeps moving boxes
  Sounds();
  ColliderManager::Instance().Update(kDt);
  Frame();
  // The enemy prefab starts with 3 hit points, so one point is gone whatever the stroke's length.
  EXPECT_EQ(Hp(kappa), 2);
  // The stroke runs rightward along y 10, so the crossing kept is the box's left side at x -50,
  // not the far side.
  EXPECT_EQ(Box(kappa)->hitPoint, Vector2D(-50.0f, 10.0f));
  EXPECT_EQ(behaviour->slashEffect->GetPosition(), Vector2D(-50.0f, 10.0f));
  EXPECT_EQ(behaviour->slashEffectSprite->GetPlayLabel(), "slash");
  const Vector2D splatter = behaviour->damageEffect->GetPosition();
  // The splatter lies 120 further along the stroke than the crossing: -50 + 120 = 70.
  EXPECT_FLOAT_EQ(splatter.x, 70.0f);
  EXPECT_FLOAT_EQ(splatter.y, 10.0f);  // sin 0 made exactly 0
  EXPECT_FLOAT_EQ(behaviour->damageEffect->GetComponent<TransformComponent>()->angle, -180.0f);
  EXPECT_EQ(behaviour->damageEffectSprite->GetPlayLabel(), "splatter");
  EXPECT_GT(kappa->GetComponent<AnimationSpriteCom>()->tintAmount, 0.0f);
  EXPECT_TRUE(Sounds().empty());  // the plain behaviour plays no slash sound
}

// The crossing is written by hand, as no collision pass runs here. At 90 degrees the whole
// distance of 120 goes into y, so (10, 20) becomes (10, 140). The x check has a tolerance because
// the cosine of 90 degrees is not exactly 0 in floating point.
TEST_F(TakeHit, SplatterLandsFurtherAlongADiagonalStroke) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  auto* behaviour = kappa->GetComponent<TakeHitBehaviour>();
  Box(kappa)->hitPoint = Vector2D(10.0f, 20.0f);
  Touch(kappa, Slash(Vector2D(), 90.0f));
  const Vector2D splatter = behaviour->damageEffect->GetPosition();
  EXPECT_NEAR(splatter.x, 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(splatter.y, 140.0f);
}

TEST_F(TakeHit, StrokesThatDoNotQualifyAreIgnored) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  GameObject* slash = Slash(Vector2D(), 0.0f);

  GameObject* player = Spawn("prefab/player.json");
  Touch(kappa, player);
  EXPECT_EQ(Hp(kappa), 3);

  GameObject* bare = Spawn("prefab/slash.json");
  auto* stat = bare->GetComponent<SlashStatComponent>();
  // Only the map entry goes; the pointer kept above lets the same component be put back after the
  // touch.
  bare->componentMap.erase(TypeHash<SlashStatComponent>());  // a slash without stats
  Touch(kappa, bare);
  EXPECT_EQ(Hp(kappa), 3);
  bare->componentMap[TypeHash<SlashStatComponent>()].push_back(stat);

  // Set last, so that the two refusals above cannot be due to it.
  kappa->GetComponent<BaseStatComponent>()->invulnerable = true;
  Sounds();
  Touch(kappa, slash);
  EXPECT_EQ(Hp(kappa), 3);
  EXPECT_TRUE(Sounds().empty());  // silently
}

TEST_F(TakeHit, KillingStrokeStillPlaysTheEffectsAndLaterStrokesAreIgnored) {
  GameObject* kappa = Spawn("prefab/enemy.json");
  auto* stats = kappa->GetComponent<BaseStatComponent>();
  auto* behaviour = kappa->GetComponent<TakeHitBehaviour>();
  // One point left, so a single stroke kills.
  stats->hitpoint = 1;
  Touch(kappa, Slash(Vector2D(), 0.0f));
  EXPECT_EQ(stats->hitpoint, 0);
  EXPECT_EQ(behaviour->slashEffectSprite->GetPlayLabel(), "slash");
  EXPECT_EQ(kappa->GetComponent<AnimationSpriteCom>()->GetPlayLabel(), "dead");
  // A new slash, so the refusal comes from the dead owner and not from a slash already used;
  // without it the count would reach -1.
  Touch(kappa, Slash(Vector2D(), 0.0f));
  EXPECT_EQ(stats->hitpoint, 0);
}

// The barrel stands away from the origin, so an effect left at (0, 0) would fail the position
// check.
TEST_F(TakeHit, NonEnemyOwnerGetsOnlyTheFlashPlacedOnItself) {
  GameObject* barrel = Spawn("prefab/barrel.json", Vector2D(300.0f, 40.0f));
  auto* behaviour = barrel->GetComponent<TakeHitBehaviour>();
  EXPECT_EQ(behaviour->damageEffect, nullptr);
  Touch(barrel, Slash(Vector2D(300.0f, 40.0f), 0.0f));
  EXPECT_EQ(Hp(barrel), 1);
  // No collider to read the crossing from.
  EXPECT_EQ(behaviour->slashEffect->GetPosition(), Vector2D(300.0f, 40.0f));
}

// The flags go to the guard's setters before the stroke. Angle and direction are given separately,
// so a row can pair a 90 degree angle with code 1 or 4 and test a direction flag without the side
// check stepping in.
struct GuardCase {
  const char* what;
  bool up, down, diagonal, horizontal, right, flipped, invulnerable;
  float angle;
  // Eighths of a turn from rightward: 0 right, 2 up, 4 left, 6 down, odd codes diagonal.
  int direction;
  bool blocked;
  float sparkOffset;  // from the guard's x, when blocked
};

TEST_F(TakeHit, GuardBlocksByDirectionAndBySide) {
  // With no direction flag set, an unflipped guard stops the rightward stroke and a flipped one
  // the leftward stroke; with blockRight, the -30 degree stroke is stopped only when the guard is
  // flipped too. Steep strokes, such as 90 and 105 degrees, pass the side check. The spark sits on
  // the side the stroke comes from: x -20 when the angle is within 90 degrees of rightward,
  // otherwise +20, which includes exactly 90.
  const GuardCase cases[] = {
      {"down stroke on blockUp, vertical", true, false, false, false, false, false, false, -90.0f, 6, true, 20.0f},
      {"down stroke on blockUp, 80 deg", true, false, false, false, false, false, false, -80.0f, 6, true, -20.0f},
      {"rightward, guard faces left", false, false, false, false, false, false, false, 0.0f, 0, true, -20.0f},
      {"rightward, guard turned", false, false, false, false, false, true, false, 0.0f, 0, false, 0.0f},
      {"leftward, guard turned", false, false, false, false, false, true, false, 180.0f, 4, true, 20.0f},
      {"up stroke never side-blocked", false, false, false, false, false, false, false, 90.0f, 2, false, 0.0f},
      {"up stroke on blockDown", false, true, false, false, false, false, false, 90.0f, 2, true, 20.0f},
      {"105 deg is still vertical", false, false, false, false, false, true, false, 105.0f, 3, false, 0.0f},
      {"-30 deg, right and flipped", false, false, false, false, true, true, false, -30.0f, 7, true, -20.0f},
      {"-30 deg, right not flipped", false, false, false, false, true, false, false, -30.0f, 7, false, 0.0f},
      {"diagonal code on blockDiagonal", false, false, true, false, false, false, false, 90.0f, 1, true, 20.0f},
      {"horizontal code on blockHorizontal", false, false, false, true, false, false, false, 90.0f, 4, true, 20.0f},
      {"invulnerable blocks all", false, false, false, false, false, false, true, 90.0f, 2, true, 20.0f},
  };
  for (const GuardCase& c : cases) {
    // A new guard for each row, so hit points start at 3 and no flag carries over.
    GameObject* guard = Spawn("prefab/guard.json", Vector2D(500.0f, 0.0f));
    auto* behaviour = guard->GetComponent<TakeHitDirectionBehaviour>();
    ASSERT_NE(behaviour->blockEffect, nullptr);
    behaviour->SetBlockUp(c.up);
    behaviour->SetBlockDown(c.down);
    behaviour->SetBlockDiagonal(c.diagonal);
    behaviour->SetBlockHorizontal(c.horizontal);
    behaviour->SetBlockRight(c.right);
    behaviour->SetFlipped(c.flipped);
    guard->GetComponent<BaseStatComponent>()->invulnerable = c.invulnerable;
    Sounds();
    Touch(guard, Slash(Vector2D(500.0f, 0.0f), c.angle, 100.0f, c.direction));
    const std::vector<std::string> sounds = Sounds();
    // Blocked or not, a stroke makes exactly one sound; the check is fatal because sounds[0] is
    // read next.
    ASSERT_EQ(sounds.size(), 1u) << c.what;
    if (c.blocked) {
      EXPECT_EQ(Hp(guard), 3) << c.what;
      EXPECT_EQ(sounds[0], "Resources/Audio/SLASHBLOCK.wav 0.2") << c.what;
      EXPECT_EQ(behaviour->blockEffect->GetPosition(), Vector2D(500.0f + c.sparkOffset, 0.0f)) << c.what;
      EXPECT_EQ(behaviour->blockEffectSprite->GetPlayLabel(), "spark") << c.what;
      EXPECT_EQ(behaviour->blockEffectSprite->IsFlipped(), std::fabs(c.angle) < 90.0f) << c.what;
    } else {
      EXPECT_EQ(Hp(guard), 2) << c.what;
      EXPECT_TRUE(IsSlashSound(sounds[0])) << c.what << ": " << sounds[0];
      EXPECT_EQ(behaviour->slashEffectSprite->GetPlayLabel(), "slash") << c.what;
    }
  }
}

TEST_F(TakeHit, GuardLogsTheFlagThatBlocks) {
  GameObject* guard = Spawn("prefab/guard.json");
  auto* behaviour = guard->GetComponent<TakeHitDirectionBehaviour>();
  behaviour->SetBlockUp(true);
  behaviour->SetBlockDiagonal(true);
  testing::internal::CaptureStderr();
  // A downward stroke, code 6, is caught by blockUp: the flag names the side the stroke comes
  // from. Code 2 would need blockDown, which stays unset, so "btm" must not be logged.
  EXPECT_TRUE(behaviour->IsBlocking(6));
  EXPECT_TRUE(behaviour->IsBlocking(5));
  EXPECT_FALSE(behaviour->IsBlocking(2));
  // 9 lies outside the codes 0 to 7 and must match no flag.
  EXPECT_FALSE(behaviour->IsBlocking(9));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Blocking top"), std::string::npos) << log;
  EXPECT_NE(log.find("Blocking diagonal"), std::string::npos) << log;
  EXPECT_EQ(log.find("Blocking btm"), std::string::npos) << log;
}

TEST_F(TakeHit, GuardFlagsLoadThroughTheAccessors) {
  for (const Property& p : PropertyManager::Instance().Properties("TakeHitDirectionBehaviour")) {
    GameObject* guard = Spawn("prefab/guard.json");
    auto* behaviour = guard->GetComponent<TakeHitDirectionBehaviour>();
    p.setter(behaviour, "1");
    // The bools add up as integers, so a setter that raised two flags, or none, would fail; the
    // getter must then read back the flag as true.
    const int set = behaviour->blockUp + behaviour->blockDown + behaviour->blockDiagonal + behaviour->blockHorizontal +
                    behaviour->blockRight;
    EXPECT_EQ(set, 1) << p.name;
    EXPECT_EQ(p.getter(behaviour), ToString(true)) << p.name;
  }
}

}  // namespace

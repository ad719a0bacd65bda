/*
 * Covers how souls, energy and health reach the player: the odds of an orb drop, pickups that pay
 * on touch, and the soul orb that pays after a flight. A touched soul orb fades, launches flying
 * orbs toward a target and grants its point when the flight ends, so the count of pickups rises
 * well before the energy does. The orb is removed in the frame of arrival, and from then on its
 * pointer is fit only for Alive. LootManager and ScoreManager are singletons, so the tests set or
 * record their values before measuring.
 */
#include <cmath>

#include "engine/TransformComponent.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/LootManager.h"
#include "gameplay/ObjectPickUpBehaviour.h"
#include "gameplay/PickUpMovementBehaviour.h"
#include "physics/PhysicsCom.h"
#include "tests/stats/StatsTestWorld.h"

namespace {

// Adds the opening steps shared by the soul orb tests. The returned component belongs to the orb
// and lives no longer than it does.
class Loot : public StatsTestWorld {
 protected:
  // Touches the orb and runs until the fade has launched the flying orbs.
  PickUpMovementBehaviour* TakeOrb(GameObject* orb, GameObject* player) {
    auto* flight = orb->GetComponent<PickUpMovementBehaviour>();
    Frame();  // joins the AI updates
    orb->PostMessage(0, player, COALESCE_SAME_OTHER);
    // Gives the fade at most 30 * 0.02 = 0.6 seconds and stops in the frame of the launch, so
    // flight times can be counted from there.
    for (int i = 0; i < 30 && !flight->launched; ++i) Frame(0.02f);
    return flight;
  }
};

// Expects an object that has the component; there is no check for null.
BaseStatComponent* Stats(GameObject* object) { return object->GetComponent<BaseStatComponent>(); }

TEST_F(Loot, OrbChanceRisesByTwentyAndWrapsAbove100) {
  LootManager& loot = LootManager::Instance();
  loot.orbChance = 0;
  SeedGameRand(77);
  std::vector<int> rolls;
  // Draws the rolls ahead of time. Seeding again with 77 makes TryDropOrb see the same numbers,
  // which holds only while it takes exactly one number per call, even at a chance of 0.
  for (int i = 0; i < 8; ++i) rolls.push_back(GameRand() % 101);
  SeedGameRand(77);
  // The chance rises after each call whether or not an orb fell, and 100 is followed by 20, not 0.
  const int chances[] = {0, 20, 40, 60, 80, 100, 20, 40};
  size_t orbs = 0;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(loot.orbChance, chances[i]) << i;
    // A roll lies in 0..100 and must be below the chance, so 0 never drops, and at 100 a roll of
    // 100 still fails.
    const bool expected = rolls[i] < chances[i];
    EXPECT_EQ(loot.TryDropOrb(Vector2D(10.0f * i, 5.0f)), expected) << i;
    orbs += expected ? 1 : 0;
    ASSERT_EQ(AllNamed("SoulOrb").size(), orbs);
    if (expected) {
      EXPECT_EQ(AllNamed("SoulOrb").back()->GetPosition(), Vector2D(10.0f * i, 5.0f));
      EXPECT_FLOAT_EQ(AllNamed("SoulOrb").back()->GetComponent<TransformComponent>()->position.z, 0.7f);
    }
  }
}

TEST_F(Loot, PlayerHealthPercentTruncates) {
  EXPECT_EQ(LootManager::Instance().GetPlayerHealthPercent(), 100);  // no player yet
  GameObject* player = Spawn("prefab/player.json");
  auto* stats = Stats(player);
  // Integer arithmetic: 1 of 3 gives 33. Negative hit points are not clamped, so -3 of 5 gives
  // -60, and a maximum of 0 gives 100 instead of a division by zero.
  const struct {
    int hp, max, percent;
  } cases[] = {{5, 5, 100}, {2, 5, 40}, {1, 3, 33}, {0, 5, 0}, {-3, 5, -60}, {4, 0, 100}};
  for (const auto& c : cases) {
    stats->hitpoint = c.hp;
    stats->maxHitpoint = c.max;
    EXPECT_EQ(LootManager::Instance().GetPlayerHealthPercent(), c.percent) << c.hp << "/" << c.max;
  }
}

TEST_F(Loot, EnergyPickupGivesAtOnceClampedAndCountsOnce) {
  GameObject* player = Spawn("prefab/player.json");
  auto* stats = Stats(player);
  // The pickup is worth 4 and the maximum is 9: 0 becomes 4, 7 stops at 9, and 9 stays. A full
  // player still uses the pickup up and has it counted.
  for (const int before : {0, 7, 9}) {
    stats->energy = before;
    GameObject* pickup = Spawn("prefab/energy_pickup.json");
    const int souls = ScoreManager::Instance().pickups;
    pickup->PostMessage(0, player, COALESCE_SAME_OTHER);
    // COALESCE_NONE keeps this message apart from the first. If both paid, a player at 0 would end
    // with 8 energy and two souls.
    pickup->PostMessage(0, player, COALESCE_NONE);  // a second touch in the same frame
    Frame();
    EXPECT_EQ(stats->energy, std::min(before + 4, 9)) << before;
    EXPECT_EQ(ScoreManager::Instance().pickups, souls + 1) << before;
    EXPECT_FALSE(Alive(pickup));
  }
}

TEST_F(Loot, HealthPickupHealsStopsOnPlatformsAndGoes) {
  GameObject* player = Spawn("prefab/player.json");
  Stats(player)->hitpoint = 1;
  GameObject* pickup = Spawn("prefab/health_pickup.json");
  // A platform halts the pickup without using it up.
  Touch(pickup, Spawn("prefab/platform.json"));
  EXPECT_EQ(pickup->GetComponent<PhysicsCom>()->velocity, Vector2D());
  Sounds();
  pickup->PostMessage(0, player, COALESCE_SAME_OTHER);
  // Runs message delivery alone, so the heal (1 + 3 = 4) and its sound are seen before the cleanup
  // of a full frame removes the pickup.
  GameEventManager::Instance().Update(kDt);
  EXPECT_EQ(Stats(player)->hitpoint, 4);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"Resources/Audio/HEALTHPICKUP.wav 0.5"});
  EXPECT_EQ(ScoreManager::Instance().pickups, 0);  // no energy: not a soul
  Frame();
  EXPECT_FALSE(Alive(pickup));
}

TEST_F(Loot, SoulOrbFliesToTheTargetAndGrantsOnePointOnArrival) {
  // Elements 3 and 7 shift x and y. The flight runs in the shifted space, so the orb at (200, 100)
  // starts from (300, 50).
  Global::camMatrix.m[3] = 100.0f;
  Global::camMatrix.m[7] = -50.0f;
  GameObject* player = Spawn("prefab/player.json");
  GameObject* orb = Spawn("prefab/soul_orb.json", Vector2D(200.0f, 100.0f));
  SpriteComponent* own = orb->GetSpriteComponents().front();
  Sounds();
  auto* flight = TakeOrb(orb, player);
  ASSERT_TRUE(flight->launched);
  // The orb's own sprite has faded out; the three flying orbs are now what is seen.
  EXPECT_FLOAT_EQ(own->alpha, 0.0f);
  const std::vector<std::string> sounds = Sounds();
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_EQ(sounds[0], "Resources/Audio/SOULORBFLY.wav 0.6");
  EXPECT_EQ(sounds[1], "Resources/Audio/SOULORBGET.wav 0.6");
  // Counted at the touch, while the energy is still 0 until the arrival.
  EXPECT_EQ(ScoreManager::Instance().pickups, 1);
  EXPECT_EQ(flight->startPos, Vector2D(300.0f, 50.0f));
  const std::vector<GameObject*> flying = AllNamed("FlyingOrb");
  ASSERT_EQ(flying.size(), 3u);
  for (GameObject* f : flying) EXPECT_EQ(f->GetPosition(), Vector2D(300.0f, 50.0f));

  Frames(10, 0.02f);  // under the 0.5 s flight
  EXPECT_EQ(Stats(player)->energy, 0);
  // The arrival queues the soul orb; it is gone at the end of that frame.
  for (int i = 0; i < 60 && Alive(orb); ++i) Frame(0.02f);
  ASSERT_FALSE(Alive(orb));
  EXPECT_EQ(Stats(player)->energy, 1);  // one point, not "HealEnergy"
  // The flying orbs outlast the soul orb by a few frames, so their end position can still be read
  // here.
  for (GameObject* f : flying) {
    EXPECT_NEAR(f->GetPosition().x, 500.0f, 1e-3f);
    EXPECT_NEAR(f->GetPosition().y, 300.0f, 1e-3f);
  }
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/SOULORBCHARGE.wav 0.5"), 1);
  Frames(10, 0.02f);
  EXPECT_TRUE(AllNamed("FlyingOrb").empty());
  // The matrix is global state, so it is put back for code that runs after this test.
  Global::camMatrix = Matrix4();
}

TEST_F(Loot, FlightStartsOnTheOrbAndEndsOnTheTargetEitherSide) {
  for (const Vector2D target : {Vector2D(-600.0f, 200.0f), Vector2D(600.0f, -200.0f)}) {
    GameObject* player = Spawn("prefab/player.json");
    GameObject* orb = Spawn("prefab/soul_orb.json", Vector2D(50.0f, 20.0f));
    auto* flight = orb->GetComponent<PickUpMovementBehaviour>();
    flight->targetPos = target;
    // Takes away the sideways bow of the path, which the line check below depends on.
    flight->yRadiusRandom = 0.0f;  // straight line
    TakeOrb(orb, player);
    GameObject* f = AllNamed("FlyingOrb").back();
    EXPECT_EQ(f->GetPosition(), Vector2D(50.0f, 20.0f));
    Frames(12, 0.02f);
    // On the line from start to target.
    const Vector2D p = f->GetPosition() - Vector2D(50.0f, 20.0f);
    const Vector2D d = target - Vector2D(50.0f, 20.0f);
    // The cross product is 0 when both vectors lie on one line. It does not tell forward from
    // backward; the end position checked below does.
    EXPECT_NEAR(p.x * d.y - p.y * d.x, 0.0f, 1.0f) << target.x;
    for (int i = 0; i < 60 && Alive(orb); ++i) Frame(0.02f);
    EXPECT_NEAR(f->GetPosition().x, target.x, 1e-2f);
    EXPECT_NEAR(f->GetPosition().y, target.y, 1e-2f);
    // Lets this round's flying orbs disappear, and the next line removes the player, so the second
    // round finds only its own.
    Frames(10, 0.02f);
    GameObjectFactory::Instance().Destroy(player);
  }
}

TEST_F(Loot, SoulOrbWithoutFlyingOrbsStillPaysAfterTheFlightTime) {
  GameObject* player = Spawn("prefab/player.json");
  Stats(player)->energy = 9;  // already full
  GameObject* orb = Spawn("prefab/soul_orb.json");
  auto* flight = orb->GetComponent<PickUpMovementBehaviour>();
  // With no flying orbs to wait for, the arrival depends on the flight time alone.
  flight->orbNumber = 0.0f;
  TakeOrb(orb, player);
  EXPECT_TRUE(AllNamed("FlyingOrb").empty());
  Sounds();
  // 20 * 0.02 = 0.4 s is still short of the 0.5 s flight; the ten frames after that pass it.
  Frames(20, 0.02f);
  EXPECT_FALSE(flight->arrived);
  Frames(10, 0.02f);
  EXPECT_FALSE(Alive(orb));  // arrived and went
  EXPECT_EQ(Count(Sounds(), "Resources/Audio/SOULORBCHARGE.wav"), 1);
  // The point is lost to the maximum of 9, but the sound and the pickup count come as usual.
  EXPECT_EQ(Stats(player)->energy, 9);
  EXPECT_EQ(ScoreManager::Instance().pickups, 1);
}

}  // namespace

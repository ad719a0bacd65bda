/*
 * Exercises what breakable and throwable objects do: crates that drop items in a fan, jars that
 * crack on far landings, and stones that stun enemies in reach. The tests set the state a throw
 * would leave behind (thrown, throwOrigin), then use Touch to deliver the contact with the ground
 * and run one frame. The results are read from hit points, animation labels, velocities and the
 * sound trace. Behaviours that act on their own, such as the stun, need one frame to join the AI
 * updates before they are marked as thrown.
 */
#include <cmath>
#include <memory>

#include "ai/WanyudoAI.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/ObjectDropItemBehaviour.h"
#include "gameplay/ObjectPossessBehaviour.h"
#include "gameplay/ObjectStunBehaviour.h"
#include "physics/PhysicsCom.h"
#include "tests/stats/StatsTestWorld.h"

namespace {

using Items = StatsTestWorld;

// Degrees are measured from straight up, and a positive angle leans toward negative x. The speed
// is always 800, so 5 degrees gives about (-69.7, 797.0).
void ExpectVelocity(GameObject* item, float degrees) {
  const float t = degrees * 3.1415927f / 180.0f;
  const Vector2D v = item->GetComponent<PhysicsCom>()->velocity;
  EXPECT_NEAR(v.x, -800.0f * std::sin(t), 1e-3f) << degrees;
  EXPECT_NEAR(v.y, 800.0f * std::cos(t), 1e-3f) << degrees;
}

TEST_F(Items, DropsFanOutFromTheVertical) {
  Spawn("prefab/player.json");
  GameObject* crate = Spawn("prefab/dropper.json", Vector2D(40.0f, 60.0f));
  // The drop hangs on the death event, which the next frame delivers; the crate's hit points are
  // not touched.
  crate->PostEvent(EVENT_DEATH, true);
  Frame();
  const std::vector<GameObject*> items = AllNamed("Item");
  ASSERT_EQ(items.size(), 3u);
  // The first item goes straight up and the next two lean 5 degrees to either side of it.
  const float fan[] = {0.0f, 5.0f, -5.0f};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->GetPosition(), Vector2D(40.0f, 60.0f));
    ExpectVelocity(items[i], fan[i]);
  }
  EXPECT_EQ(items[0]->GetComponent<PhysicsCom>()->velocity.x, 0.0f);  // exactly vertical
}

TEST_F(Items, FailedRollKeepsTheFanSlotAndRatesBoundTheOdds) {
  GameObject* player = Spawn("prefab/player.json");
  GameObject* crate = Spawn("prefab/dropper.json");
  auto* dropper = crate->GetComponent<ObjectDropItemBehaviour>();
  // With a rate of 1 the middle entry fails at both 5 and 1 hit points, that is at 100 and 20
  // percent health, while its two neighbours drop both times.
  dropper->items[1]->dropRate = 1;  // never while the player has hit points
  for (const int hp : {5, 1}) {
    player->GetComponent<BaseStatComponent>()->hitpoint = hp;
    // Clears the items of the previous round, so the count below covers this round alone. AllNamed
    // returns its own vector, so destroying objects does not disturb the loop.
    for (GameObject* item : AllNamed("Item")) GameObjectFactory::Instance().Destroy(item);
    dropper->OnDeath();
    const std::vector<GameObject*> items = AllNamed("Item");
    ASSERT_EQ(items.size(), 2u) << hp;
    ExpectVelocity(items[0], 0.0f);
    // The third entry takes the 5 degree slot that the failed one left free. Were the angle tied
    // to the place in the list, it would be -5 here.
    ExpectVelocity(items[1], 5.0f);
  }
}

TEST_F(Items, MalformedItemEntriesAreReportedAndSkipped) {
  // The capture has to surround Spawn, because the bad entries are reported while the prefab is
  // being built.
  testing::internal::CaptureStderr();
  GameObject* crate = Spawn("prefab/bad_dropper.json");
  const std::string log = testing::internal::GetCapturedStderr();
  auto* dropper = crate->GetComponent<ObjectDropItemBehaviour>();
  // The good entry ends up at index 0 of the kept list, but the reports number the entries as they
  // stand in the prefab, hence item 0 and item 2.
  ASSERT_EQ(dropper->items.size(), 1u);
  EXPECT_EQ(dropper->items[0]->filename, "prefab/item.json");
  EXPECT_EQ(dropper->items[0]->dropRate, 50);
  EXPECT_NE(log.find("ObjectDropItemBehaviour: item 0"), std::string::npos) << log;
  EXPECT_NE(log.find("ObjectDropItemBehaviour: item 2"), std::string::npos) << log;
}

// One throw of the jar and whether its landing should add a crack.
struct Landing {
  Vector2D at;  // landing point; thrown from the origin
  bool cracks;
};

TEST_F(Items, ThrowableCracksOnlyOnFarLandingsUntilItBreaks) {
  GameObject* jar = Spawn("prefab/jar.json");
  GameObject* ground = Spawn("prefab/platform.json");
  auto* possess = jar->GetComponent<ObjectPossessBehaviour>();
  auto* sprite = jar->GetComponent<AnimationSpriteCom>();
  Sounds();
  Touch(jar, ground);  // not thrown: nothing
  EXPECT_TRUE(Sounds().empty());

  // The limit is a third of Global::gameHeight, 720 / 3 = 240, and must be exceeded. It applies to
  // the distance in any direction: 241 straight up and 300 to the left both crack, 240 and 10 do
  // not.
  const Landing landings[] = {{Vector2D(240.0f, 0.0f), false},  // exactly a third of 720: no crack
                              {Vector2D(0.0f, 241.0f), true},
                              {Vector2D(10.0f, 0.0f), false},
                              {Vector2D(-300.0f, 0.0f), true}};
  int cracks = 0;
  for (const Landing& l : landings) {
    jar->SetPosition(Vector2D());
    // Has to be set again for each throw, as does thrown, which the landing clears.
    possess->throwOrigin = jar->GetPosition();
    possess->thrown = true;
    jar->SetPosition(l.at);
    Touch(jar, ground);
    EXPECT_FALSE(possess->thrown);
    // The landing sound plays with or without a crack.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Resources/Audio/LAND.wav 0.4"});
    cracks += l.cracks ? 1 : 0;
    EXPECT_EQ(possess->crackCount, cracks);
    if (l.cracks) {
      EXPECT_EQ(sprite->GetPlayLabel(), "break_" + std::to_string(cracks));
    }
  }
  // Two cracks have changed the animation but cost no hit points; the last crack takes all five at
  // once.
  EXPECT_EQ(jar->GetComponent<BaseStatComponent>()->hitpoint, 5);
  possess->Crack();  // the third crack of "MaxCharge" 3 breaks it
  EXPECT_EQ(jar->GetComponent<BaseStatComponent>()->hitpoint, 0);
  EXPECT_EQ(sprite->GetPlayLabel(), "dead");

  GameObject* plain = Spawn("prefab/jar.json");
  auto* noDecay = plain->GetComponent<ObjectPossessBehaviour>();
  // Without decay, even a landing at x = 900 adds no crack.
  noDecay->decay = false;
  noDecay->thrown = true;
  plain->SetPosition(Vector2D(900.0f, 0.0f));
  Touch(plain, ground);
  EXPECT_EQ(noDecay->crackCount, 0);
}

TEST_F(Items, StunnerStunsLeapingEnemiesAndBreaksOnLanding) {
  GameObject* stone = Spawn("prefab/stunner.json");
  GameObject* ground = Spawn("prefab/platform.json");
  GameObject* wheel = Spawn("prefab/enemy.json", Vector2D(150.0f, 0.0f));
  auto* wanyudo = static_cast<WanyudoAI*>(ComponentFactory::Instance().Create("WanyudoAI"));
  // Added after Spawn has initialised the prefab's own components. The state stays idle until the
  // stone acts on it.
  wheel->AddComponent(wanyudo);
  GameObject* far = Spawn("prefab/enemy.json", Vector2D(500.0f, 0.0f));
  auto* farWanyudo = static_cast<WanyudoAI*>(ComponentFactory::Instance().Create("WanyudoAI"));
  far->AddComponent(farWanyudo);
  auto* stun = stone->GetComponent<ObjectStunBehaviour>();

  Frame();  // joins the AI updates; not thrown: nothing
  EXPECT_EQ(wanyudo->state, AI_IDLE);
  // From here the stone stuns what it passes: the wheel 150 units away is in reach, the one at 500
  // is not.
  stun->thrown = true;
  Frame();
  EXPECT_TRUE(stun->stunnedSomething);
  EXPECT_EQ(wanyudo->state, AI_STUNNED);
  EXPECT_EQ(farWanyudo->state, AI_IDLE);
  // The stone breaks on this landing because it has stunned something during the throw.
  Touch(stone, ground);
  EXPECT_FALSE(stun->thrown);
  EXPECT_LE(stone->GetComponent<BaseStatComponent>()->hitpoint, 0);
  for (int i = 0; i < 40 && Alive(stone); ++i) Frame(0.05f);
  EXPECT_FALSE(Alive(stone));
}

TEST_F(Items, StunnerThatPassedOnlyKappasStillBreaksAndOneThatStunnedNothingStays) {
  GameObject* ground = Spawn("prefab/platform.json");
  GameObject* kappaStone = Spawn("prefab/stunner.json");
  // This enemy carries no WanyudoAI, yet passing it is enough to make the stone break on landing.
  Spawn("prefab/enemy.json", Vector2D(100.0f, 0.0f));
  GameObject* lonely = Spawn("prefab/stunner.json", Vector2D(-3000.0f, 0.0f));
  Frame();
  kappaStone->GetComponent<ObjectStunBehaviour>()->thrown = true;
  lonely->GetComponent<ObjectStunBehaviour>()->thrown = true;
  Frame();
  Touch(kappaStone, ground);
  Touch(lonely, ground);
  EXPECT_LE(kappaStone->GetComponent<BaseStatComponent>()->hitpoint, 0);
  // Nothing was in reach at x = -3000, so the landing ends the throw and leaves the stone whole.
  EXPECT_EQ(lonely->GetComponent<BaseStatComponent>()->hitpoint, 2);
  EXPECT_FALSE(lonely->GetComponent<ObjectStunBehaviour>()->thrown);
}

}  // namespace

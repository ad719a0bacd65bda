/*
 * Checks how burning and exploding objects take hitpoints from what they touch or reach. Fires get
 * their contacts by hand and tick through TimerSeconds, which moves timers but no sprites;
 * lanterns are set off by an event or a direct call, and the result is read at once. A new timer
 * needs one frame to join the manager's list, so the fire tests spend one kDt before they count
 * whole seconds.
 */
#include <gtest/gtest.h>

#include "gameplay/FireBehaviour.h"
#include "gameplay/ObjectExplodeBehaviour.h"
#include "gameplay/ObjectFireSpreadBehaviour.h"
#include "tests/levelobjects/LevelObjectTestWorld.h"

namespace {

class HazardTest : public LevelObjectTestWorld {
 protected:
  // A fire whose collider touches the given objects (the collision pass is
  // not part of these tests).
  GameObject* FireTouching(const std::string& prefab, std::vector<GameObject*> contacts) {
    GameObject* fire = Spawn(prefab);
    // Set after the components are initialized, which is early enough because the fire reads its
    // contacts at each tick. Nothing here refreshes the list, so the same objects stay in contact
    // until the test ends.
    fire->GetComponent<ColliderComponent>()->contacts = std::move(contacts);
    return fire;
  }
};

TEST_F(HazardTest, FireHurtsOnceASecondThenDies) {
  GameObject* crate = Spawn("prefab/crate.json");
  GameObject* wall = Spawn("prefab/wall.json");
  GameObject* fire = FireTouching("Prefab/fire.json", {wall, crate});
  FireBehaviour* burn = fire->GetComponent<FireBehaviour>();
  ASSERT_NE(burn->tickTimer, nullptr);
  EXPECT_TRUE(burn->tickTimer->IsRunning());
  EXPECT_EQ(burn->tickTimer->interval, 1.0f);  // "Interval" 5 changes nothing

  TimerSeconds(kDt);  // the timer joins the list
  // 63 of the 64 frames in a second: the crate still has 10, and the single frame after this
  // brings the first hit.
  TimerSeconds(1.0f - kDt);
  EXPECT_EQ(Hitpoints(crate), 10);
  TimerSeconds(kDt);
  EXPECT_EQ(Hitpoints(crate), 9);
  TimerSeconds(1.0f);
  EXPECT_EQ(Hitpoints(crate), 8);
  EXPECT_EQ(Animated(fire)->GetPlayLabel(), "burn");
  TimerSeconds(1.0f);  // the last tick both hurts and starts "dead"
  EXPECT_EQ(Hitpoints(crate), 7);
  EXPECT_EQ(Animated(fire)->GetPlayLabel(), "dead");
  TimerSeconds(3.0f);
  EXPECT_EQ(Hitpoints(crate), 7);

  // The timers alone never advance the "dead" animation, so the fire is not queued for cleanup
  // until the sprites are stepped too.
  EXPECT_FALSE(Queued(fire));
  Seconds(0.5f);  // "dead" runs out
  EXPECT_TRUE(Queued(fire));
}

TEST_F(HazardTest, EndlessFireNeverDiesAndFocusSkipsItsDamage) {
  GameObject* crate = Spawn("prefab/crate.json");
  GameObject* fire = FireTouching("Prefab/fire_endless.json", {crate});
  TimerSeconds(kDt);
  TimerSeconds(4.0f);
  EXPECT_EQ(Hitpoints(crate), 6);
  Global::slowDownTime = true;
  TimerSeconds(2.0f);
  EXPECT_EQ(Hitpoints(crate), 6);
  Global::slowDownTime = false;
  // The two seconds under slowDownTime are not made up afterwards: one more second takes one
  // point, 6 to 5.
  TimerSeconds(1.0f);
  EXPECT_EQ(Hitpoints(crate), 5);
  EXPECT_EQ(Animated(fire)->GetPlayLabel(), "burn");
  EXPECT_TRUE(fire->GetComponent<FireBehaviour>()->tickTimer->IsRunning());
}

TEST_F(HazardTest, FireHurtsThePlayerThroughHerDamageEntry) {
  GameObject* player = Spawn("prefab/player.json");
  FireTouching("Prefab/fire.json", {player});
  TimerSeconds(kDt);
  TimerSeconds(1.0f);
  EXPECT_EQ(Hitpoints(player), 9);
}

TEST_F(HazardTest, DestroyedFireTicksNoMore) {
  GameObject* crate = Spawn("prefab/crate.json");
  GameObject* fire = FireTouching("Prefab/fire_endless.json", {crate});
  // Lets the timer join the list first, so that Destroy has a listed timer to deal with; three
  // more seconds would otherwise cost the crate three points.
  TimerSeconds(kDt);
  GameObjectFactory::Instance().Destroy(fire);
  TimerSeconds(3.0f);
  EXPECT_EQ(Hitpoints(crate), 10);
}

TEST_F(HazardTest, ExplosionHurtsOthersWithinItsRadius) {
  GameObject* lantern = Spawn("prefab/lantern.json", {100, 0});
  lantern->GetComponent<ObjectFireSpreadBehaviour>()->disabled = true;
  GameObject* near = Spawn("prefab/crate.json", {160, 80});    // exactly on the circle
  // From the lantern at x 100 this is 61 across and 80 up, 10121 squared, against 3600 + 6400 =
  // 10000 for the crate that is still hit.
  GameObject* far = Spawn("prefab/crate.json", {161, 80});
  GameObject* player = Spawn("prefab/player.json", {100, -50});
  Post(lantern, 1);
  EXPECT_EQ(Hitpoints(near), 8);
  EXPECT_EQ(Hitpoints(far), 10);
  EXPECT_EQ(Hitpoints(player), 8);  // through her stats
  EXPECT_EQ(Hitpoints(lantern), 1);  // never its own owner
  EXPECT_EQ(CountNamed("Fire"), 0);
}

TEST_F(HazardTest, ZeroRadiusHitsOnlyTheSameSpot) {
  GameObject* lantern = Spawn("prefab/lantern.json", {100, 0});
  auto* blast = lantern->GetComponent<ObjectExplodeBehaviour>();
  // The bound is inclusive, so distance 0 still counts at radius 0, while one unit away is already
  // outside.
  blast->radius = 0;
  GameObject* same = Spawn("prefab/crate.json", {100, 0});
  GameObject* beside = Spawn("prefab/crate.json", {101, 0});
  blast->OnDeath();
  EXPECT_EQ(Hitpoints(same), 8);
  EXPECT_EQ(Hitpoints(beside), 10);
}

TEST_F(HazardTest, LanternWithFireSpreadLeavesAFireAndNoBlast) {
  GameObject* lantern = Spawn("prefab/lantern.json", {300, 40});
  lantern->GetComponent<ObjectExplodeBehaviour>()->disabled = true;
  // Stands on the lantern's own spot, where a blast of any radius would hit it; no timer is
  // stepped, so the new fire has not hurt it either.
  GameObject* crate = Spawn("prefab/crate.json", {300, 40});
  Post(lantern, 1);
  EXPECT_EQ(Hitpoints(crate), 10);
  GameObject* fire = Find("Fire");
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->GetPosition().x, 300.0f);
  EXPECT_EQ(fire->GetPosition().y, 40.0f);
  EXPECT_TRUE(fire->GetComponent<FireBehaviour>()->tickTimer->IsRunning());

  // Both disabled: the death does nothing.
  GameObject* quiet = Spawn("prefab/lantern.json", {0, 0});
  quiet->GetComponent<ObjectExplodeBehaviour>()->disabled = true;
  quiet->GetComponent<ObjectFireSpreadBehaviour>()->disabled = true;
  Post(quiet, 1);
  EXPECT_EQ(CountNamed("Fire"), 1);
}

}  // namespace

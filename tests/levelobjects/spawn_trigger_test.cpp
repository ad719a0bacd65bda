/*
 * Checks spawn triggers from reading their JSON to releasing their objects. Load reads the
 * triggers and then spawns the player, Touch fires a trigger, and TimerSeconds runs the
 * spawn-point timers. The three kinds of content come at different times: pre-spawns are built
 * during the read, spawn points release their waves on the touch and then by timer, and event
 * waves are handed to the AIManager on the touch. That manager is a singleton shared between
 * tests, so its ambush state is reset before each one.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "engine/SpawnTriggerFactory.h"
#include "gameplay/SpawnTriggerComponent.h"
#include "tests/levelobjects/LevelObjectTestWorld.h"

namespace {

class SpawnTriggerTest : public LevelObjectTestWorld {
 protected:
  // The base world is set up first, then the ambush state an earlier test may have left is
  // cleared. Without this, checks that no waves were handed over could fail because of another
  // test.
  void SetUp() override {
    LevelObjectTestWorld::SetUp();
    AIManager::Instance().waves.clear();
    AIManager::Instance().releaseBarrier = false;
    AIManager::Instance().paused = false;
  }
  // lowestX is the left limit for building triggers. The default lies far enough left to keep the
  // ones these tests look up, while a higher value drops those behind it.
  void Load(float lowestX = -100000.0f) {
    SpawnTriggerFactory::Instance().LoadTriggers("triggers.json", lowestX);
    player = Spawn("prefab/player.json");
  }
  // Gives null both when no object has the name and when the object has no trigger, so a test that
  // may miss should assert before using it.
  static SpawnTriggerComponent* Trigger(const std::string& name) {
    GameObject* object = Find(name);
    return object ? object->GetComponent<SpawnTriggerComponent>() : nullptr;
  }
  // The objects of that name standing at x.
  int CountAt(const std::string& name, float x) const {
    int n = 0;
    // Compares x exactly, which works because a spawned object stands at the very x given in the
    // file. One that has moved since is no longer counted.
    for (GameObject* o : objects)
      if (o->name == name && o->GetPosition().x == x) ++n;
    return n;
  }

  GameObject* player = nullptr;
};

TEST_F(SpawnTriggerTest, ReadsEveryPartOfTheEntry) {
  Load();
  SpawnTriggerComponent* arena = Trigger("Arena");
  ASSERT_NE(arena, nullptr);
  EXPECT_TRUE(arena->barrier);
  EXPECT_FALSE(arena->triggered);

  ASSERT_EQ(arena->spawnPoints.size(), 3u);
  const auto* first = arena->spawnPoints[0];
  EXPECT_EQ(first->location.x, 600.0f);
  EXPECT_EQ(first->location.y, 40.0f);
  EXPECT_EQ(first->interval, 1.0f);
  EXPECT_EQ(std::vector<std::string>(first->wave.begin(), first->wave.end()),
            (std::vector<std::string>{"prefab/enemy.json", "prefab/enemy.json", "prefab/crate.json"}));
  ASSERT_NE(first->timer, nullptr);
  // The repeat count equals the three names in the wave. As the first name is released on the
  // touch itself, the last tick has nothing left to release.
  EXPECT_EQ(first->timer->repeat, 3);
  EXPECT_FALSE(first->timer->IsRunning());
  EXPECT_EQ(arena->spawnPoints[1]->interval, 0.5f);

  // Pre-spawns stand in the level from the read on, in file order.
  ASSERT_EQ(arena->preSpawned.size(), 2u);
  EXPECT_EQ(arena->preSpawned[0]->name, "Enemy");
  EXPECT_EQ(arena->preSpawned[0]->GetPosition().x, 510.0f);
  EXPECT_EQ(arena->preSpawned[0]->GetPosition().y, 20.0f);
  EXPECT_EQ(arena->preSpawned[1]->name, "Crate");
  EXPECT_EQ(arena->preSpawned[1]->GetPosition().x, 520.0f);

  ASSERT_EQ(arena->eventWaves.size(), 2u);
  ASSERT_EQ(arena->eventWaves[0].size(), 2u);
  EXPECT_EQ(arena->eventWaves[0][1].prefab, "prefab/crate.json");
  EXPECT_EQ(arena->eventWaves[0][1].position.x, 910.0f);
  EXPECT_EQ(arena->eventWaves[0][1].position.y, 5.0f);
  EXPECT_EQ(arena->eventWaves[1][0].position.x, 920.0f);
}

TEST_F(SpawnTriggerTest, OnlyTheValueTrueSetsTheBarrier) {
  const struct {
    const char* entry;
    bool barrier;
  } cases[] = {
      {R"([{"Barrier": true}])", true},
      {R"([{"Barrier": false}])", false},
      {R"([{"Barrier": 1}])", false},
      {R"([{"Barrier": "true"}])", false},
      {R"([{}])", false},
  };
  // Each entry is parsed and read straight into a component without an owner, so the flag is
  // tested apart from the factory and the level. A number or a string must leave the barrier off
  // even where it looks like true.
  for (const auto& c : cases) {
    rapidjson::Document doc;
    doc.Parse(c.entry);
    SpawnTriggerComponent trigger;
    int index = 0;
    trigger.Deserialize(doc, index);
    EXPECT_EQ(trigger.barrier, c.barrier) << c.entry;
  }
}

TEST_F(SpawnTriggerTest, SpawnPointsReleaseTheirWaveOneByOne) {
  Load();
  GameObject* arena = Find("Arena");
  TimerSeconds(kDt);  // the spawn-point timers join the level's list
  // Pre-spawned enemies already stand in the level, so the total is compared with this count and
  // not with zero.
  const int enemiesBefore = CountNamed("Enemy");

  Touch(arena, player);
  EXPECT_TRUE(Trigger("Arena")->triggered);
  // The first of each wave at once; the one-name point never starts its timer.
  EXPECT_EQ(CountAt("Enemy", 600.0f), 1);
  EXPECT_EQ(CountAt("Enemy", 700.0f), 1);
  EXPECT_FALSE(Trigger("Arena")->spawnPoints[1]->timer->IsRunning());
  EXPECT_TRUE(Trigger("Arena")->spawnPoints[0]->timer->IsRunning());
  EXPECT_FALSE(Trigger("Arena")->spawnPoints[2]->timer->IsRunning());
  // The two new ones are the first enemy at 600 and the one at 700; the third point adds none.
  EXPECT_EQ(CountNamed("Enemy"), enemiesBefore + 2);

  // Stops one step short of the one-second interval to show that the second enemy is not early;
  // the next step completes the second and brings it. The crate follows one second later.
  TimerSeconds(1.0f - kDt);
  EXPECT_EQ(CountAt("Enemy", 600.0f), 1);
  TimerSeconds(kDt);
  EXPECT_EQ(CountAt("Enemy", 600.0f), 2);
  TimerSeconds(1.0f);
  EXPECT_EQ(CountAt("Crate", 600.0f), 1);
  // The third tick finds the wave empty and the timer has stopped by itself.
  TimerSeconds(1.5f);
  EXPECT_FALSE(Trigger("Arena")->spawnPoints[0]->timer->IsRunning());
  EXPECT_EQ(CountAt("Enemy", 600.0f), 2);
  EXPECT_EQ(CountAt("Crate", 600.0f), 1);
  EXPECT_EQ(CountAt("Enemy", 800.0f), 0);
}

TEST_F(SpawnTriggerTest, SpawnPointsAloneStartNoAmbush) {
  Load();
  Touch(Find("Points"), player);
  // The touch did release the spawn point's enemy, so the empty wave list below does not merely
  // mean that the trigger failed to fire.
  EXPECT_EQ(CountAt("Enemy", 1100.0f), 1);
  EXPECT_EQ(Trigger("Points")->barrier, false);  // "Barrier": 1 is not true
  // Only spawn points: no ambush handed over.
  EXPECT_TRUE(AIManager::Instance().waves.empty());
  EXPECT_FALSE(AIManager::Instance().paused);
}

TEST_F(SpawnTriggerTest, AmbushWavesGoToTheAIManager) {
  Load();
  Touch(Find("Arena"), player);
  const auto& waves = AIManager::Instance().waves;
  ASSERT_EQ(waves.size(), 2u);
  // The order of the waves and the positions within them must survive the hand-over: 900 opens the
  // first wave and 920 the second.
  EXPECT_EQ(waves[0][0].prefab, "prefab/enemy.json");
  EXPECT_EQ(waves[0][0].position.x, 900.0f);
  EXPECT_EQ(waves[1][0].position.x, 920.0f);
  EXPECT_TRUE(AIManager::Instance().releaseBarrier);
  EXPECT_TRUE(AIManager::Instance().paused);  // the player's ambush alert holds the AI
}

TEST_F(SpawnTriggerTest, FiresOnceAndOnlyForThePlayer) {
  Load();
  GameObject* arena = Find("Arena");
  GameObject* crate = Spawn("prefab/crate.json", {0, 0});
  const int before = CountNamed("Enemy");
  // Neither a crate nor a contact without an object may use up the trigger, since it fires a
  // single time and the player would then find it spent.
  Touch(arena, crate);
  Touch(arena, nullptr);
  EXPECT_FALSE(Trigger("Arena")->triggered);
  EXPECT_EQ(CountNamed("Enemy"), before);
  EXPECT_TRUE(AIManager::Instance().waves.empty());

  Touch(arena, player);
  const int afterFirst = CountNamed("Enemy");
  // Emptied by hand so that a second hand-over would show. Otherwise the waves of the first touch
  // would still be there and hide it.
  AIManager::Instance().waves.clear();
  Touch(arena, player);
  EXPECT_EQ(CountNamed("Enemy"), afterFirst);
  EXPECT_TRUE(AIManager::Instance().waves.empty());
}

TEST_F(SpawnTriggerTest, DroppedTriggerLeavesItsPreSpawnsInTheLevel) {
  Load(0.0f);
  // With a limit of 0 the trigger itself is not built, but its pre-spawned enemy at -490 is,
  // although it too lies left of the limit.
  EXPECT_EQ(Find("Behind"), nullptr);
  EXPECT_EQ(CountAt("Enemy", -490.0f), 1);
}

TEST_F(SpawnTriggerTest, MalformedEntriesAreSkippedNotFatal) {
  Load();
  SpawnTriggerComponent* broken = Trigger("Broken");
  // The entry still yields a trigger: each unusable part is dropped alone, and a wave with nothing
  // usable stays in the list as an empty one.
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(broken->barrier);
  EXPECT_TRUE(broken->preSpawned.empty());
  ASSERT_EQ(broken->spawnPoints.size(), 1u);
  EXPECT_EQ(broken->spawnPoints[0]->wave.size(), 2u);  // the entry without "Filename" is gone
  ASSERT_EQ(broken->eventWaves.size(), 1u);
  EXPECT_TRUE(broken->eventWaves[0].empty());

  // A prefab that does not load costs its turn only; the rest of the wave comes.
  TimerSeconds(kDt);
  Touch(Find("Broken"), player);
  TimerSeconds(kDt * 2);
  EXPECT_EQ(CountAt("Crate", 0.0f), 1);
}

TEST_F(SpawnTriggerTest, DestroyedTriggerStopsItsRunningTimers) {
  Load();
  TimerSeconds(kDt);
  GameObject* arena = Find("Arena");
  Touch(arena, player);
  const int enemies = CountNamed("Enemy");
  // The first point still has its second enemy and a crate to release, so its timer is running
  // when the trigger goes.
  GameObjectFactory::Instance().Destroy(arena);
  // Three seconds cover all three ticks of the one-second timer. The first of them would have
  // added an enemy and changed the count.
  TimerSeconds(3.0f);  // would call freed spawn points
  EXPECT_EQ(CountNamed("Enemy"), enemies);
}

}  // namespace

// Removals made while a RemovalBatch is open wait for it and go in one pass a
// list; what is left must be exactly what making them one at a time leaves:
// the object lists and name indexes, the AI lists and their waiting
// components, the tile-map lists and the timers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/RemovalBatch.h"
#include "engine/TimerManager.h"
#include "physics/TileMapColliderSystem.h"
#include "physics/TileMapComponent.h"
#include "render/ConePS.h"
#include "render/ParticleSystemManager.h"
#include "tests/frame/FrameTestSupport.h"

namespace {

// Two loaded states' object lists and name indexes, the top one last, and
// every object made in them by number.
struct Objects {
  std::vector<std::string> log;  // the probes' shutdowns and deletions; outlives them
  ScratchLists older, top;
  std::map<const GameObject*, int> ids;
  std::vector<GameObject*> made;
  std::vector<int> found;  // FindByName results, -1 for none

  Objects() {
    // Filed in the older state: it is the newest while these are made.
    GameObjectFactory& f = GameObjectFactory::Instance();
    std::swap(f.objectLists[f.objectLists.size() - 2], f.objectLists.back());
    std::swap(f.nameIndexes[f.nameIndexes.size() - 2], f.nameIndexes.back());
    for (const char* name : {"a", "b", "a", "", "c", ""}) Make(name);
    std::swap(f.objectLists[f.objectLists.size() - 2], f.objectLists.back());
    std::swap(f.nameIndexes[f.nameIndexes.size() - 2], f.nameIndexes.back());
    for (const char* name : {"a", "", "d", "a", ""}) Make(name);
  }

  GameObject* Make(const std::string& name) {
    GameObject* o = MakeObject(name, &log);
    ids[o] = static_cast<int>(made.size());
    // The probe logs under the object's number, whatever its name becomes.
    static_cast<ProbeComponent*>(o->components[0])->tag = std::to_string(made.size());
    made.push_back(o);
    return o;
  }
  void Destroy(int i) { GameObjectFactory::Instance().Destroy(made[static_cast<size_t>(i)]); }
  void Find(const std::string& name) {
    const GameObject* o = GameObjectFactory::Instance().FindByName(name);
    found.push_back(o ? ids.at(o) : -1);
  }

  // Each state's list by number, then its index as name:number pairs.
  std::vector<std::vector<std::string>> Record() const {
    std::vector<std::vector<std::string>> out;
    for (const ScratchLists* s : {&older, &top}) {
      std::vector<std::string> list, index;
      for (const GameObject* o : s->objects) list.push_back(std::to_string(ids.at(o)));
      for (const auto& [name, o] : s->index) index.push_back(name + ":" + std::to_string(ids.at(o)));
      out.push_back(list);
      out.push_back(index);
    }
    std::vector<std::string> deletions, results;
    for (const std::string& line : log) {
      if (line.size() > 7 && line.compare(line.size() - 7, 7, ".delete") == 0) deletions.push_back(line);
    }
    for (int i : found) results.push_back(std::to_string(i));
    out.push_back(deletions);
    out.push_back(results);
    return out;
  }
};

// `batched` says whether a batch is open: destroying an object again is
// only allowed then (one at a time it is gone already).
struct ObjectCase {
  const char* what;
  std::function<void(Objects&, bool batched)> run;
};

// Runs the case one at a time and inside a batch, and compares.
void ExpectSameAsOneAtATime(const ObjectCase& c) {
  std::vector<std::vector<std::string>> one, batched;
  {
    Objects o;
    c.run(o, false);
    one = o.Record();
  }
  {
    Objects o;
    {
      RemovalBatch batch;
      c.run(o, true);
    }
    batched = o.Record();
  }
  EXPECT_EQ(batched, one) << c.what;
}

TEST(RemovalBatchObjects, DestroyedObjectsLeaveTheListsAndIndexesAsOneAtATime) {
  const ObjectCase cases[] = {
      {"every other object, both states", [](Objects& o, [[maybe_unused]] bool batched) {
         for (int i = 0; i < 11; i += 2) o.Destroy(i);
       }},
      {"objects sharing a name, the later first", [](Objects& o, [[maybe_unused]] bool batched) {
         o.Destroy(7);
         o.Destroy(2);
         o.Destroy(0);
         o.Destroy(9);
       }},
      {"an object destroyed twice", [](Objects& o, [[maybe_unused]] bool batched) {
         o.Destroy(3);
         if (batched) o.Destroy(3);
         o.Destroy(4);
       }},
      {"renamed after filing", [](Objects& o, [[maybe_unused]] bool batched) {
         o.made[1]->name = "z";
         o.made[8]->name = "a";
         o.Destroy(1);
         o.Destroy(8);
         o.Destroy(6);
       }},
      {"filed twice", [](Objects& o, [[maybe_unused]] bool batched) {
         GameObjectFactory::Instance().AddObject(o.made[8]);  // twice in the top state
         o.Destroy(8);
         o.Destroy(10);
       }},
      {"found by name while destroyed ones wait", [](Objects& o, [[maybe_unused]] bool batched) {
         o.Destroy(6);
         o.Find("a");
         o.Destroy(9);
         o.Find("a");
         o.Find("d");
       }},
      {"made while destroyed ones wait", [](Objects& o, [[maybe_unused]] bool batched) {
         o.Destroy(9);
         o.Make("a");
         o.Destroy(6);
         o.Make("");
         o.Find("a");
       }},
      {"another object's parts deleted while they wait", [](Objects& o, [[maybe_unused]] bool batched) {
         o.Destroy(0);
         o.made[5]->DestroyComponents();
         o.Destroy(6);
       }},
      {"nested batches", [](Objects& o, [[maybe_unused]] bool batched) {
         o.Destroy(2);
         {
           RemovalBatch inner;
           o.Destroy(7);
           if (batched) o.Destroy(2);
         }
         o.Destroy(10);
       }},
  };
  for (const ObjectCase& c : cases) ExpectSameAsOneAtATime(c);
}

// In the batch an object is shut down at once but stays filed, its parts
// alive, until the batch closes; every shutdown comes before any deletion.
TEST(RemovalBatchObjects, ADestroyedObjectWaitsForTheBatchThenGoesInOrder) {
  Objects o;
  {
    RemovalBatch batch;
    o.Destroy(8);
    o.Destroy(6);
    EXPECT_EQ(o.top.objects.size(), 5u) << "filed until the batch closes";
    EXPECT_EQ(o.log, (std::vector<std::string>{"8.shutdown", "6.shutdown"}));
  }
  EXPECT_EQ(o.log, (std::vector<std::string>{"8.shutdown", "6.shutdown", "8.delete", "6.delete"}));
  EXPECT_EQ(o.top.objects.size(), 3u);
  EXPECT_EQ(o.top.index.count("d"), 0u);
}

// The game's path: a frame's queued objects go in one cleanup pass.
TEST(RemovalBatchObjects, ACleanupPassLeavesWhatDestroyingOneAtATimeLeaves) {
  std::vector<std::vector<std::string>> one, pass;
  {
    Objects o;
    for (int i : {9, 2, 6, 0, 10}) o.Destroy(i);
    one = o.Record();
  }
  {
    Objects o;
    for (int i : {9, 2, 6, 2, 0, 10}) CleanupSystem::Instance().Destroy(o.made[static_cast<size_t>(i)]);
    CleanupSystem::Instance().Update(0.0f);
    pass = o.Record();
  }
  EXPECT_EQ(pass, one);
}

class ListedAI : public AIComponent {
 public:
  void Update(float) override {}
};

// AI lists with duplicates: a component twice in a list, one in two lists, and
// components still waiting to join.
struct AIScene {
  AIManager::AIList older, top;
  std::vector<std::unique_ptr<ListedAI>> ai;
  std::map<const AIComponent*, int> ids;

  AIScene() {
    AIManager& m = AIManager::Instance();
    for (int i = 0; i < 8; ++i) {
      ai.push_back(std::make_unique<ListedAI>());
      ids[ai.back().get()] = i;
    }
    older = {At(0), At(1), At(2), At(1), At(3)};
    top = {At(1), At(4), At(5), At(3)};
    m.lists = {&older, &top};
    m.pending = {At(6), At(2), At(6)};
  }
  ~AIScene() {
    AIManager::Instance().lists.clear();
    AIManager::Instance().pending.clear();
  }
  AIComponent* At(int i) { return ai[static_cast<size_t>(i)].get(); }
  void Remove(int i) { AIManager::Instance().Remove(At(i)); }
  std::vector<std::vector<int>> Record() const {
    std::vector<std::vector<int>> out;
    const AIManager::AIList* lists[] = {&older, &top, &AIManager::Instance().pending};
    for (const AIManager::AIList* list : lists) {
      std::vector<int> row;
      for (const AIComponent* c : *list) row.push_back(ids.at(c));
      out.push_back(row);
    }
    return out;
  }
};

struct AICase {
  const char* what;
  std::function<void(AIScene&)> run;
};

TEST(RemovalBatchAI, RemovalsLeaveTheListsAndTheWaitingAsOneAtATime) {
  const AICase cases[] = {
      {"one entry of a duplicate", [](AIScene& s) { s.Remove(1); }},
      {"every entry, one removal each", [](AIScene& s) {
         s.Remove(1);
         s.Remove(3);
         s.Remove(1);
         s.Remove(1);
         s.Remove(3);
       }},
      {"more removals than entries", [](AIScene& s) {
         for (int i = 0; i < 3; ++i) s.Remove(5);
         s.Remove(7);
       }},
      {"waiting to join, and listed too", [](AIScene& s) {
         s.Remove(6);
         s.Remove(2);
       }},
      {"added again after its removal", [](AIScene& s) {
         s.Remove(4);
         AIManager::Instance().Add(s.At(4));
         s.Remove(0);
         AIManager::Instance().Add(s.At(7));
       }},
      {"nested batches", [](AIScene& s) {
         s.Remove(1);
         {
           RemovalBatch inner;
           s.Remove(1);
           s.Remove(0);
         }
         s.Remove(6);
       }},
  };
  for (const AICase& c : cases) {
    std::vector<std::vector<int>> one, batched;
    {
      AIScene s;
      c.run(s);
      one = s.Record();
    }
    {
      AIScene s;
      {
        RemovalBatch batch;
        c.run(s);
        if (std::string(c.what) == "one entry of a duplicate") {
          EXPECT_EQ(s.older.size(), 5u) << "the removal waits for the batch";
        }
      }
      batched = s.Record();
    }
    EXPECT_EQ(batched, one) << c.what;
  }
}

// Tile maps in two lists, one map in both: a removal takes every entry out of
// the first list holding it, a second removal the next list's.
TEST(RemovalBatchTileMaps, RemovalsLeaveTheListsAsOneAtATime) {
  TileMapComponent maps[4];
  const auto run = [&maps](bool batched) {
    TileMapColliderSystem& tiles = TileMapColliderSystem::Instance();
    TileMapColliderSystem::List older{&maps[0], &maps[1], &maps[0], &maps[2]}, top{&maps[0], &maps[3], &maps[1]};
    tiles.PushList(&older);
    tiles.PushList(&top);
    {
      std::unique_ptr<RemovalBatch> batch(batched ? new RemovalBatch : nullptr);
      tiles.Remove(&maps[0]);
      tiles.Remove(&maps[3]);
      if (batched) {
        EXPECT_EQ(top.size(), 3u) << "the removals wait for the batch";
      }
      tiles.Remove(&maps[0]);  // a second removal: the next list's entries
      tiles.Remove(&maps[1]);
    }
    tiles.RemoveList(&top);
    tiles.RemoveList(&older);
    return std::vector<TileMapColliderSystem::List>{older, top};
  };
  const auto one = run(false);
  EXPECT_EQ(one[0], (TileMapColliderSystem::List{&maps[2]}));
  EXPECT_EQ(run(true), one);
}

// Particle layers with duplicates: a system filed twice in a layer (under two
// depths), one in both layers, and systems waiting to be filed.
TEST(RemovalBatchParticles, RemovalsLeaveTheLayersAndTheWaitingAsOneAtATime) {
  ConePS systems[5];
  const auto run = [&systems](bool batched) {
    ParticleSystemManager& m = ParticleSystemManager::Instance();
    ParticleLayer older, top;
    for (auto [z, i] : {std::pair{1.0f, 0}, {1.0f, 1}, {2.0f, 0}, {1.0f, 2}, {2.0f, 3}}) older.emplace(z, &systems[i]);
    for (auto [z, i] : {std::pair{1.0f, 1}, {2.0f, 3}, {3.0f, 0}}) top.emplace(z, &systems[i]);
    const auto order = [&systems](const ParticleLayer& layer) {
      std::vector<std::pair<float, long>> out;
      for (const auto& [z, system] : layer) out.emplace_back(z, static_cast<ConePS*>(system) - systems);
      return out;
    };
    m.layers = {&older, &top};
    m.pending = {&systems[4], &systems[0]};
    {
      std::unique_ptr<RemovalBatch> batch(batched ? new RemovalBatch : nullptr);
      m.Remove(&systems[0]);
      m.Remove(&systems[1]);
      if (batched) {
        EXPECT_EQ(older.size(), 5u) << "the removals wait for the batch";
      }
      m.Remove(&systems[0]);
      m.Remove(&systems[4]);
      m.Join(&systems[4]);  // filed again after its removal: it stays waiting
      {
        RemovalBatch inner;
        m.Remove(&systems[0]);
        m.Remove(&systems[3]);
      }
    }
    std::vector<std::vector<std::pair<float, long>>> out{order(older), order(top)};
    std::vector<std::pair<float, long>> waiting;
    for (ParticleSystem* system : m.pending) waiting.emplace_back(0.0f, static_cast<ConePS*>(system) - systems);
    out.push_back(waiting);
    m.layers.clear();
    m.pending.clear();
    return out;
  };
  const auto one = run(false);
  EXPECT_EQ(one[1].size(), 2u) << "system 0 leaves the older layer twice, then the top one";
  EXPECT_EQ(one[2], (std::vector<std::pair<float, long>>{{0.0f, 4}}));
  EXPECT_EQ(run(true), one);
}

// Timers of owners removed in a batch are dropped when it closes; a timer
// made meanwhile for one of them stays, as it would have one at a time.
struct TimerOwner {
  int unused = 0;
};

TEST(RemovalBatchTimers, OwnersRemovedInABatchLoseTheSameTimers) {
  TimerOwner owners[3];
  const auto run = [&owners](bool batched) {
    TimerManager& t = TimerManager::Instance();
    TimerManager::TimerList list;
    t.lists.push_back(&list);
    std::map<const ITimer*, std::string> names;
    const auto add = [&](int o, const std::string& name) { names[t.AddTimer<TimerOwner>(&owners[o], 1.0f, 0)] = name; };
    add(0, "0a");
    add(1, "1a");
    add(0, "0b");
    add(2, "2a");
    t.Update(0.0f);  // they join the list
    std::vector<std::string> listed;
    {
      std::unique_ptr<RemovalBatch> batch(batched ? new RemovalBatch : nullptr);
      t.RemoveOwner(&owners[0]);
      t.RemoveOwner(&owners[0]);
      if (batched) {
        EXPECT_EQ(list.size(), 4u) << "the timers go when the batch closes";
      }
      add(0, "0c");
      const void* both[] = {&owners[1], &owners[2]};
      t.RemoveOwners(both);
    }
    t.Update(0.0f);
    for (const ITimer* timer : list) listed.push_back(names.at(timer));
    t.RemoveList(&list);
    return listed;
  };
  const auto one = run(false);
  EXPECT_EQ(one, std::vector<std::string>{"0c"});
  EXPECT_EQ(run(true), one);
}

}  // namespace

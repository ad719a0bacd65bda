// Objects that leave together (an unload) leave the collider and body lists
// in one pass when their RemovalBatch closes; what is left must be exactly
// what removing them one at a time leaves: lists, contacts and who touched whom.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/RemovalBatch.h"
#include "tests/physics/PhysicsTestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Two state lists: a crowd of overlapping objects in the older one (some with
// two colliders), a few in the newer one, all tested once so contacts and
// touches are recorded.
struct Scene {
  std::unique_ptr<PhysicsTestWorld> game, pause;
  std::vector<GameObject*> objects;
  std::map<const void*, int> ids;  // objects, colliders and bodies by the order made

  Scene() : game(std::make_unique<PhysicsTestWorld>()) {
    for (int i = 0; i < 24; ++i) Add(*game, i);
    pause = std::make_unique<PhysicsTestWorld>();
    for (int i = 24; i < 30; ++i) Add(*pause, i);
    ColliderManager::Instance().Update(kDt);
  }

  void Add(PhysicsTestWorld& world, int i) {
    ColliderSpec s;
    s.index = 1;
    s.mask = {1};
    s.isStatic = i % 5 == 0;
    std::string prefab = Prefab(s);
    if (i % 7 == 3) {  // a second collider on the same object
      const std::string head = R"({"ComponentName": "ColliderComponent")";
      const size_t from = prefab.find(head), to = prefab.find(R"(, {"ComponentName": "PhysicsComponent")");
      prefab.insert(to, ", " + prefab.substr(from, to - from));
    }
    GameObject* o = world.Make(prefab, {static_cast<float>(i % 6) * 40.0f, static_cast<float>(i / 6) * 50.0f});
    ids[o] = i;
    int part = 0;
    for (auto [c, end] = o->GetComponents<ColliderComponent>(); c != end; ++c) ids[*c] = i * 10 + part++;
    if (PhysicsCom* body = o->GetComponent<PhysicsCom>()) ids[body] = i * 10 + 9;
    objects.push_back(o);
  }

  // Every list as ids, and for each collider left its contacts and touches.
  std::vector<std::vector<int>> Record() {
    std::vector<std::vector<int>> out;
    for (ColliderManager::List* list : ColliderManager::Instance().lists) {
      std::vector<int> row;
      for (ColliderComponent* c : *list) {
        row.push_back(ids.at(c));
        std::vector<int> contacts, touched;
        for (GameObject* o : c->contacts) contacts.push_back(ids.at(o));
        for (ColliderComponent* t : c->touchedBy) touched.push_back(ids.at(t));
        out.push_back(contacts);
        out.push_back(touched);
      }
      out.push_back(row);
    }
    for (PhysicsManager::List* list : PhysicsManager::Instance().lists) {
      std::vector<int> row;
      for (PhysicsCom* b : *list) row.push_back(ids.at(b));
      out.push_back(row);
    }
    return out;
  }

  // Which leave: every third object in both lists, one of them twice.
  void ShutDownLeavers() {
    for (size_t i = 0; i < objects.size(); i += 3) objects[i]->ShutdownComponents();
    objects[3]->ShutdownComponents();
  }
};

}  // namespace

TEST(ColliderRemoval, ABatchLeavesWhatOneRemovalAtATimeLeaves) {
  std::vector<std::vector<int>> one, batched;
  {
    Scene scene;
    scene.ShutDownLeavers();
    one = scene.Record();
  }
  {
    Scene scene;
    {
      RemovalBatch batch;
      scene.ShutDownLeavers();
    }
    batched = scene.Record();
  }
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(batched, one);
  size_t contacts = 0;
  for (const auto& row : one) contacts += row.size();
  EXPECT_GT(contacts, 60u) << "the scene should keep contacts and touches to compare";
}

// Until the batch closes the lists are as they were; a collider or body that
// joins meanwhile comes after the removals, as it would have one at a time,
// and an object deleted meanwhile takes the waiting removals with it.
TEST(ColliderRemoval, RemovalsWaitForTheBatchAndComeBeforeAnyJoining) {
  PhysicsTestWorld world;
  GameObject* a = world.Make(Prefab(ColliderSpec{}));
  GameObject* b = world.Make(Prefab(ColliderSpec{}));
  GameObject* c = nullptr;
  {
    RemovalBatch outer;
    {
      RemovalBatch inner;
      a->ShutdownComponents();
    }
    EXPECT_EQ(world.colliders.size(), 2u) << "an inner batch leaves the removal to the outer one";
    EXPECT_EQ(world.bodies.size(), 2u);
    c = world.Make(Prefab(ColliderSpec{}));
    EXPECT_EQ(world.colliders, (ColliderManager::List{ColliderOf(b), ColliderOf(c)}));
    EXPECT_EQ(world.bodies, (PhysicsManager::List{b->GetComponent<PhysicsCom>(), c->GetComponent<PhysicsCom>()}));
    b->ShutdownComponents();
    EXPECT_EQ(world.colliders.size(), 2u);
    // What is deleted meanwhile leaves no list holding its parts.
    GameObject* d = world.Make(Prefab(ColliderSpec{}));
    d->DestroyComponents();
    EXPECT_EQ(world.colliders, ColliderManager::List{ColliderOf(c)});
    EXPECT_EQ(world.bodies, PhysicsManager::List{c->GetComponent<PhysicsCom>()});
    b->ShutdownComponents();  // a second shutdown changes nothing
  }
  EXPECT_EQ(world.colliders, ColliderManager::List{ColliderOf(c)});
  EXPECT_EQ(world.bodies, PhysicsManager::List{c->GetComponent<PhysicsCom>()});
}

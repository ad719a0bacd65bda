// The collision pass finds its pairs through a grid; a walk over every pair
// is the reference. On scattered scenes with pushes, moving statics, several
// layers and pass-through tags, both must leave every object exactly alike:
// contacts, impact times, speeds, positions and queued events, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "physics/AABB.h"
#include "physics/LineSegment.h"
#include "tests/physics/PhysicsTestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Outcome {
  std::vector<GameObject*> contacts;
  std::vector<float> xTimes, yTimes;
  Vector2D velocity, position, firstBox;
  std::vector<int32_t> events;
  std::vector<GameObject*> messages;
  int32_t sides = 0;
  bool operator==(const Outcome&) const = default;
};

std::string Shapes(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 5);
  std::ostringstream o;
  o << R"([{"Type": "box", "Center": [0, 0], "Dimension": [60, 120]})";
  if (kind(rng) == 0) o << R"(, {"Type": "box", "Center": [40, 10], "Dimension": [30, 30]})";
  if (kind(rng) == 1) o << R"(, {"Type": "line", "Center": [0, 0], "Scale": 100, "Angle": 0.4})";
  o << "]";
  return o.str();
}

// The prefab with a second collider on the same object and body, static or
// moving: the body's speed is then clamped through both.
std::string WithSecondCollider(const ColliderSpec& spec, bool secondStatic) {
  const std::string prefab = Prefab(spec);
  const std::string head = R"({"ComponentName": "ColliderComponent")", body = R"(, {"ComponentName": "PhysicsComponent")";
  const size_t from = prefab.find(head), to = prefab.find(body);
  std::string second = prefab.substr(from, to - from);
  if (secondStatic) second.replace(second.find(R"("IsStatic": false)"), 17, R"("IsStatic": true)");
  return prefab.substr(0, to) + ", " + second + prefab.substr(to);
}

struct Scene {
  unsigned seed;
  int statics;        // many of them make long runs of clamps after a mover's last pair
  bool sharedBodies;  // some movers have two colliders on one body
  bool secondOff = false;  // and the second one is switched off: the grid may take the pass
  bool oddStatics = false;  // statics tagged as players or enemies, some faces open
};

// A seeded scene: statics first in no particular order of kind, then movers.
void MakeScene(PhysicsTestWorld& world, const Scene& scene) {
  const unsigned seed = scene.seed;
  std::mt19937 rng(seed), shared(seed + 100);
  std::uniform_real_distribution<float> x(-1500, 1500), y(-400, 400), speed(-900, 900), side(20, 600);
  std::uniform_int_distribution<int> pick(0, 3);
  const unsigned layers[] = {1, 2, 4, 8};
  for (int i = 0; i < scene.statics; ++i) {
    ColliderSpec s;
    s.isStatic = true;
    s.index = layers[pick(rng)];
    s.mask = {1, pick(rng) == 0 ? 2u : 4u};
    s.body = pick(rng) == 0;  // a moving platform now and then
    s.velocity = {speed(rng) * 0.2f, 0};
    s.shapes = R"([{"Type": "box", "Center": [0, 0], "Dimension": [)" + std::to_string(side(rng)) + ", " +
               std::to_string(side(rng) * 0.2f) + "]}]";
    if (pick(rng) == 0) s.shapes = R"([{"Type": "line", "Center": [0, 0], "Scale": 400, "Angle": 0.15}])";
    if (scene.oddStatics) {
      const char* oddTags[] = {"Default", "Enemy", "Player", "Enemy"};
      const char* faces[] = {"[1, 1, 1, 1]", "[0, 1, 1, 1]", "[1, 1, 0, 1]", "[1, 0, 1, 0]"};
      s.tag = oddTags[pick(shared)];
      s.faces = faces[pick(shared)];
    }
    world.Make(Prefab(s), {x(rng), y(rng)});
  }
  const char* tags[] = {"Player", "Enemy", "Default", "Enemy"};
  for (int i = 0; i < 80; ++i) {
    ColliderSpec s;
    s.tag = tags[pick(rng)];
    s.index = layers[pick(rng) % 2];
    s.mask = {layers[pick(rng)], layers[pick(rng)]};
    s.autoSplit = pick(rng) < 2;
    s.velocity = {speed(rng), speed(rng)};
    s.shapes = Shapes(rng);
    const Vector2D at(x(rng) * 0.5f, y(rng) * 0.5f);
    const int twice = scene.sharedBodies ? pick(shared) : 3;
    GameObject* o = world.Make(twice < 2 ? WithSecondCollider(s, twice == 0) : Prefab(s), at);
    const auto [first, last] = o->GetComponents<ColliderComponent>();
    if (scene.secondOff && last - first > 1) static_cast<ColliderComponent*>(*(first + 1))->SetActive(false);
  }
}

// Where the pass itself would put the shapes before testing.
void PlaceShapes(ColliderManager::List& list) {
  for (ColliderComponent* c : list) {
    const Vector2D p(c->transform->position.x, c->transform->position.y);
    for (Shape* s : c->shapes) s->SetPosition(Vector2D(p.x + s->offset.x, p.y + s->offset.y));
  }
}

std::vector<Outcome> Record(const ColliderManager::List& list) {
  std::vector<Outcome> out;
  for (ColliderComponent* c : list) {
    Outcome o;
    o.contacts = c->contacts;
    o.xTimes = c->xImpactTimes;
    o.yTimes = c->yImpactTimes;
    if (c->physics) o.velocity = c->physics->velocity;
    o.position = c->owner->GetPosition();
    if (AABB* box = c->GetFirstAABB()) {
      o.firstBox = box->min;
      o.sides = box->contactSides;
    }
    for (const auto& e : c->owner->events) o.events.push_back(e.id);
    for (const auto& m : c->owner->messages) o.messages.push_back(m.other);
    c->owner->events.clear();
    c->owner->messages.clear();
    out.push_back(std::move(o));
  }
  return out;
}

// Where every collider's owner stands and how it moves, so that a frame can
// be run again from the same start.
struct Start {
  std::vector<Vector2D> positions, velocities;
  explicit Start(const ColliderManager::List& list) {
    for (const ColliderComponent* c : list) {
      positions.push_back(c->owner->GetPosition());
      velocities.push_back(c->physics ? c->physics->velocity : Vector2D());
    }
  }
  void Restore(const ColliderManager::List& list) const {
    for (size_t i = 0; i < list.size(); ++i) {
      list[i]->owner->SetPosition(positions[i]);
      if (list[i]->physics) list[i]->physics->velocity = velocities[i];
    }
  }
};

}  // namespace

TEST(CollisionBroadPhase, FindsThePairsAndOrderOfTheWalkOverEveryPair) {
  const Scene scenes[] = {{1, 60, false}, {2, 60, false}, {3, 60, false}, {4, 60, false}, {5, 60, false},
                          {6, 60, false}, {7, 400, false}, {8, 400, false}, {9, 400, true}, {10, 60, true},
                          {11, 400, true, true}, {12, 60, true, true}, {13, 400, false, false, true},
                          {14, 60, false, false, true}};
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.seed);
    PhysicsTestWorld world;
    MakeScene(world, scene);
    ColliderManager::List list = world.colliders;
    std::stable_partition(list.begin(), list.end(), [](const ColliderComponent* c) { return c->isStatic; });
    for (int frame = 0; frame < 12; ++frame) {
      const Start start(list);
      PlaceShapes(list);
      ColliderManager::Instance().TestEveryPair(list, kDt);
      const std::vector<Outcome> expected = Record(list);
      start.Restore(list);
      PlaceShapes(list);
      ColliderManager::Instance().TestPairs(list, kDt);
      const std::vector<Outcome> got = Record(list);
      size_t touching = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        touching += expected[i].contacts.empty() ? 0 : 1;
        const Outcome& g = got[i];
        const Outcome& e = expected[i];
        ASSERT_TRUE(g == e) << "collider " << i << " in frame " << frame << ": contacts " << g.contacts.size() << "/"
                            << e.contacts.size() << ", times " << g.xTimes.size() << "," << g.yTimes.size() << "/"
                            << e.xTimes.size() << "," << e.yTimes.size() << ", speed " << g.velocity.x << ","
                            << g.velocity.y << "/" << e.velocity.x << "," << e.velocity.y << ", events "
                            << g.events.size() << "/" << e.events.size() << ", at " << g.position.x << ","
                            << g.position.y << "/" << e.position.x << "," << e.position.y;
      }
      if (frame == 0) {
        EXPECT_GT(touching, 10u) << "the scene should have contacts to compare";
      }
      PhysicsManager::Instance().Update(kDt);
    }
  }
}

// The frame's own pass (ColliderManager::Update over a list in load order,
// statics and movers mixed) against the walk over every pair of the same
// colliders statics first, while between frames scripts move statics and
// resize or write into boxes, switch colliders off and on, send objects far off screen,
// and objects join and leave the list.
TEST(CollisionBroadPhase, TheFramePassMatchesTheWalkWhileTheSceneChanges) {
  const Scene scenes[] = {{21, 60, false}, {22, 400, false}, {23, 60, true}, {24, 400, true, true},
                          {25, 400, false, false, true}};
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.seed);
    PhysicsTestWorld world;
    MakeScene(world, scene);
    std::mt19937 rng(scene.seed);
    std::shuffle(world.colliders.begin(), world.colliders.end(), rng);
    std::uniform_int_distribution<size_t> any(0, 1 << 20);
    std::uniform_real_distribution<float> nudge(-80, 80);
    size_t touching = 0;
    for (int frame = 0; frame < 10; ++frame) {
      ColliderManager::List& live = world.colliders;
      AABB* written = nullptr;  // its corner is written after the walk, before the pass
      if (frame > 0) {
        for (int change = 0; change < 6; ++change) {
          ColliderComponent& c = *live[any(rng) % live.size()];
          switch (change) {
            case 0: c.owner->SetPosition(c.owner->GetPosition() + Vector2D(nudge(rng), nudge(rng))); break;
            case 1:  // from frame 5 the grid spreads too far for its flat table and hashes its cells
              c.owner->SetPosition(c.owner->GetPosition() + Vector2D(frame == 5 ? 1e7f : nudge(rng), nudge(rng)));
              break;
            case 2: c.SetActive(!c.active); break;
            case 3: c.owner->activity = c.owner->activity == 2 ? 0 : 2; break;
            case 4:  // resized, or a corner written straight into the box (the pass places it again)
              if (AABB* box = c.GetFirstAABB()) {
                if (frame % 2) written = box;
                else box->SetDimension(box->dimension + Vector2D(nudge(rng), 0) * 0.25f);
              }
              break;
            default: c.owner->ShutdownComponents(); break;  // leaves the list
          }
        }
        ColliderSpec s;
        s.velocity = {nudge(rng) * 5, nudge(rng) * 5};
        world.Make(Prefab(s), {nudge(rng) * 10, nudge(rng) * 4});
      }
      ColliderManager::List list = live;
      std::stable_partition(list.begin(), list.end(), [](const ColliderComponent* c) { return c->isStatic; });
      const Start start(list);
      PlaceShapes(list);
      ColliderManager::Instance().TestEveryPair(list, kDt);
      const std::vector<Outcome> expected = Record(list);
      start.Restore(list);
      if (written) written->min += Vector2D(nudge(rng), nudge(rng));
      ColliderManager::Instance().Update(kDt);
      const std::vector<Outcome> got = Record(list);
      for (size_t i = 0; i < list.size(); ++i) {
        touching += expected[i].contacts.empty() ? 0 : 1;
        ASSERT_TRUE(got[i] == expected[i]) << "collider " << i << " in frame " << frame << ": contacts "
                                           << got[i].contacts.size() << "/" << expected[i].contacts.size()
                                           << ", at " << got[i].position.x << "," << got[i].position.y << "/"
                                           << expected[i].position.x << "," << expected[i].position.y;
      }
      PhysicsManager::Instance().Update(kDt);
    }
    EXPECT_GT(touching, 50u) << "the scene should have contacts to compare";
  }
}

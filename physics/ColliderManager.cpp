#include "physics/ColliderManager.h"

#include <algorithm>
#include <cmath>

#include "engine/AssertReport.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/TransformComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionTests.h"
#include "physics/LineSegment.h"
#include "physics/PhysicsCom.h"

namespace {

constexpr int32_t kFarOffScreen = 2;

bool FarOffScreen(const ColliderComponent& c) { return c.owner && c.owner->activity == kFarOffScreen; }
int32_t TagOf(const ColliderComponent& c) { return c.owner ? c.owner->tag : 0; }

Vector2D Displacement(const ColliderComponent& c, float dt) {
  return c.physics ? c.physics->velocity * dt : Vector2D();
}

// Scales the body's velocity on one axis to the earliest impact time, a hair short.
void ClampAxis(std::vector<float>& times, PhysicsCom* body, float Vector2D::*axis) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  if (body) body->velocity.*axis *= times.front() - 0.001f;
}

void EraseAll(std::vector<GameObject*>& v, GameObject* value) { v.erase(std::remove(v.begin(), v.end(), value), v.end()); }

}  // namespace

ColliderManager& ColliderManager::Instance() {
  static ColliderManager instance;
  return instance;
}

ColliderManager::ColliderManager() {
  PublishProfileCounter("Collider", &updateTime);
  PublishProfileCounter("Max Collider", &maxUpdateTime);
}

void ColliderManager::Add(ColliderComponent* collider) {
  if (!lists.empty()) lists.back()->push_back(collider);
}

void ColliderManager::Remove(ColliderComponent* collider) {
  for (List* list : lists) {
    if (std::find(list->begin(), list->end(), collider) == list->end()) continue;
    list->erase(std::remove(list->begin(), list->end(), collider), list->end());
    ForgetContacts(*list, *collider);
    return;
  }
}

// Takes the owner out of every contact list in `list`. Contacts are recorded
// on both sides of a pair, so only the colliders that touched this collider
// or another collider of the same owner can hold it.
void ColliderManager::ForgetContacts(List& list, ColliderComponent& collider) {
  GameObject* owner = collider.owner;
  if (!owner) {
    for (ColliderComponent* other : list) EraseAll(other->contacts, owner);
    return;
  }
  const auto [first, last] = owner->GetComponents<ColliderComponent>();
  for (auto sibling = first; sibling != last; ++sibling) {
    for (ColliderComponent* other : static_cast<ColliderComponent*>(*sibling)->touchedBy) {
      if (other != &collider) EraseAll(other->contacts, owner);
    }
  }
  for (ColliderComponent* other : collider.touchedBy) {
    if (other != &collider) other->touchedBy.erase(std::remove(other->touchedBy.begin(), other->touchedBy.end(), &collider),
                                                   other->touchedBy.end());
  }
  collider.touchedBy.clear();
}

void ColliderManager::PushList(List* list) { lists.push_back(list); }

void ColliderManager::RemoveList(List* list) { lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end()); }

bool ColliderManager::PlaceShapes(ColliderComponent& c) {
  if (c.parentMatrix == nullptr) {
    AssertReport("obj->parentMatrix != nullptr", "ColliderManager.cpp", 420, "Parent matrix not found");
    return false;
  }
  const Vector2D p = c.transform ? Vector2D(c.transform->position.x, c.transform->position.y)
                                 : Vector2D(c.parentMatrix->m[3], c.parentMatrix->m[7]);
  for (Shape* s : c.shapes) {
    const float ox = c.flipped ? -s->offset.x : s->offset.x;
    s->SetPosition(Vector2D(p.x + ox, p.y + s->offset.y));
  }
  return true;
}

void ColliderManager::Update(float dt) {
  if (Global::inEditor || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  const int64_t start = BeginTiming();
  for (size_t l = startIndex; l < lists.size(); ++l) {
    scratch.clear();
    for (ColliderComponent* c : *lists[l]) {
      // A collider that cannot be placed has no position to test; it stays
      // out of this pass after the report.
      if (PlaceShapes(*c)) scratch.push_back(c);
    }
    std::stable_partition(scratch.begin(), scratch.end(), [](const ColliderComponent* c) { return c->isStatic; });
    TestPairs(scratch, dt);
  }
  EndTiming(start);
}

void ColliderManager::TestPairs(List& list, float dt) {
  const auto dynamicFrom = std::partition_point(list.begin(), list.end(), [](const ColliderComponent* c) { return c->isStatic; });
  if (std::any_of(dynamicFrom, list.end(), [](const ColliderComponent* c) { return c->isStatic; })) {
    TestEveryPair(list, dt);  // not static first: only the plain walk keeps the pass's order
    return;
  }
  StartPass(list);
  const size_t statics = static_cast<size_t>(dynamicFrom - list.begin());
  TestStaticPairs(list, statics, dt);
  TestDynamicPairs(list, statics, dt);
  FinishPass(list);
}

void ColliderManager::TestEveryPair(List& list, float dt) {
  StartPass(list);
  const size_t n = list.size();
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = a + 1; b < n; ++b) TestPair(*list[a], *list[b], dt);
  }
  FinishPass(list);
}

void ColliderManager::StartPass(List& list) {
  for (ColliderComponent* c : list) {
    c->contacts.clear();
    c->touchedBy.clear();
    c->xImpactTimes.clear();
    c->yImpactTimes.clear();
    for (Shape* s : c->shapes) {
      if (s->type == SHAPE_BOX) static_cast<AABB*>(s)->contactSides = 0;
    }
  }
}

void ColliderManager::FinishPass(List& list) {
  for (ColliderComponent* c : list) ClampAxis(c->yImpactTimes, c->physics, &Vector2D::y);
  for (ColliderComponent* c : list) ClampAxis(c->xImpactTimes, c->physics, &Vector2D::x);
}

bool ColliderManager::PairWanted(const ColliderComponent& i, const ColliderComponent& k) {
  if (!i.active || !k.active || FarOffScreen(i) || FarOffScreen(k)) return false;
  if (i.isStatic && k.isStatic) return false;
  return (k.collisionIndex & i.collideMask) != 0 && (i.collisionIndex & k.collideMask) != 0;
}

void ColliderManager::TestPair(ColliderComponent& i, ColliderComponent& k, float dt) {
  if (!PairWanted(i, k)) return;
  const size_t ixBefore = i.xImpactTimes.size();
  const size_t iyBefore = i.yImpactTimes.size();
  const size_t kxBefore = k.xImpactTimes.size();
  const size_t kyBefore = k.yImpactTimes.size();
  TestShapes(i, k, dt);

  // Enemies and the player pass through each other: take back every
  // impact time this pair added, on both sides (a pair of multi-box
  // colliders can add several).
  const int32_t ti = TagOf(i);
  const int32_t tk = TagOf(k);
  if ((ti == ObjectTag::Enemy && tk == ObjectTag::Player) || (ti == ObjectTag::Player && tk == ObjectTag::Enemy)) {
    i.xImpactTimes.resize(ixBefore);
    i.yImpactTimes.resize(iyBefore);
    k.xImpactTimes.resize(kxBefore);
    k.yImpactTimes.resize(kyBefore);
  }

  // Static first: k is scaled by everything it collected so far, after
  // every pair with a static i, whether or not this pair hit.
  if (i.isStatic) ClampStatic(k, 1);
}

void ColliderManager::ClampStatic(ColliderComponent& k, size_t times) {
  if (times == 0) return;
  ClampAxis(k.yImpactTimes, k.physics, &Vector2D::y);
  ClampAxis(k.xImpactTimes, k.physics, &Vector2D::x);
  if (!k.physics || times == 1) return;
  // The times are sorted now and stay as they are until the next pair that
  // touches, so each further clamp scales by the same factor.
  Vector2D& v = k.physics->velocity;
  if (!k.yImpactTimes.empty()) v.y = RepeatedProduct(v.y, k.yImpactTimes.front() - 0.001f, times - 1);
  if (!k.xImpactTimes.empty()) v.x = RepeatedProduct(v.x, k.xImpactTimes.front() - 0.001f, times - 1);
}

// Each moving collider against the static ones it can reach, the static ones
// in list order. Per object this is the order of the plain walk (static i
// before k, pair by pair), which is all that any object's contacts, impact
// times and queued events depend on. The pairs it cannot reach still clamp
// its speed, as they do in the plain walk; those clamps are counted, not walked.
void ColliderManager::TestStaticPairs(List& list, size_t statics, float dt) {
  grid.Clear();
  staticGroups.clear();
  for (size_t a = 0; a < statics; ++a) {
    const ColliderComponent& c = *list[a];
    if (!c.active || FarOffScreen(c)) continue;
    StaticGroup* group = nullptr;
    for (StaticGroup& g : staticGroups) {
      if (g.collisionIndex == c.collisionIndex && g.collideMask == c.collideMask) group = &g;
    }
    if (!group) group = &staticGroups.emplace_back(StaticGroup{c.collisionIndex, c.collideMask, {}});
    group->indexes.push_back(static_cast<uint32_t>(a));
    bool empty = false;
    const CollisionGrid::Bounds bounds = CollisionGrid::Of(c, dt, empty);
    if (!empty) grid.Insert(static_cast<uint32_t>(a), bounds);
  }
  for (size_t b = statics; b < list.size(); ++b) {
    ColliderComponent& k = *list[b];
    if (!k.active || FarOffScreen(k)) continue;
    size_t next = 0;  // the first static whose clamp is still to come
    bool empty = false;
    grid.Query(CollisionGrid::Of(k, dt, empty), candidates);
    for (size_t at = 0; at < candidates.size(); ++at) {
      const uint32_t a = candidates[at];
      if (a < next || !PairWanted(*list[a], k)) continue;
      ClampStatic(k, ClampsBetween(k, next, a));
      TestPair(*list[a], k, dt);
      next = a + 1;
      // A push out of a static box moves it: look again from where it is now.
      const CollisionGrid::Bounds now = CollisionGrid::Of(k, dt, empty);
      grid.Query(now, candidates);
      at = static_cast<size_t>(std::lower_bound(candidates.begin(), candidates.end(), next) - candidates.begin()) - 1;
    }
    ClampStatic(k, ClampsBetween(k, next, statics));
  }
}

size_t ColliderManager::ClampsBetween(const ColliderComponent& k, size_t from, size_t to) const {
  size_t count = 0;
  for (const StaticGroup& g : staticGroups) {
    if ((k.collisionIndex & g.collideMask) == 0 || (g.collisionIndex & k.collideMask) == 0) continue;
    count += static_cast<size_t>(std::lower_bound(g.indexes.begin(), g.indexes.end(), to) -
                                 std::lower_bound(g.indexes.begin(), g.indexes.end(), from));
  }
  return count;
}

// Moving colliders against each other, pairs in the plain walk's order. No
// clamp or push happens between them, so their order among themselves is
// all that matters.
void ColliderManager::TestDynamicPairs(List& list, size_t statics, float dt) {
  grid.Clear();
  for (size_t b = statics; b < list.size(); ++b) {
    const ColliderComponent& c = *list[b];
    if (!c.active || FarOffScreen(c)) continue;
    bool empty = false;
    const CollisionGrid::Bounds bounds = CollisionGrid::Of(c, dt, empty);
    if (!empty) grid.Insert(static_cast<uint32_t>(b), bounds);
  }
  for (size_t a = statics; a < list.size(); ++a) {
    ColliderComponent& i = *list[a];
    if (!i.active || FarOffScreen(i)) continue;
    bool empty = false;
    const CollisionGrid::Bounds bounds = CollisionGrid::Of(i, dt, empty);
    if (empty) continue;
    grid.Query(bounds, candidates);
    for (const uint32_t b : candidates) {
      if (b > a) TestPair(i, *list[b], dt);
    }
  }
}

void ColliderManager::TestShapes(ColliderComponent& i, ColliderComponent& k, float dt) {
  bool any = false;
  for (Shape* a : i.shapes) {
    for (Shape* b : k.shapes) {
      bool touched = false;
      float t = 0.0f;
      Vector2D point;
      if (a->type == SHAPE_BOX && b->type == SHAPE_BOX) {
        touched = TestBoxes(*static_cast<AABB*>(a), *static_cast<AABB*>(b), dt, i, k);
      } else if (a->type == SHAPE_BOX && b->type == SHAPE_LINE) {
        touched = MovingAABBIntersectsLineSegment(*static_cast<AABB*>(a), Displacement(i, dt),
                                                  *static_cast<LineSegment*>(b), t, point);
        if (touched) static_cast<AABB*>(a)->hitPoint = point;
      } else if (a->type == SHAPE_LINE && b->type == SHAPE_BOX) {
        touched = MovingAABBIntersectsLineSegment(*static_cast<AABB*>(b), Displacement(k, dt),
                                                  *static_cast<LineSegment*>(a), t, point);
        if (touched) static_cast<AABB*>(b)->hitPoint = point;
      }
      if (touched) {
        i.contacts.push_back(k.owner);
        k.contacts.push_back(i.owner);
        i.touchedBy.push_back(&k);
        k.touchedBy.push_back(&i);
        any = true;
      }
    }
  }
  if (!any || !i.owner || !k.owner) return;
  i.owner->PostEvent(EVENT_COLLISION, true);
  k.owner->PostEvent(EVENT_COLLISION, true);
  i.owner->PostMessage(MESSAGE_COLLISION, k.owner, COALESCE_SAME_OTHER);
  k.owner->PostMessage(MESSAGE_COLLISION, i.owner, COALESCE_SAME_OTHER);
}

bool ColliderManager::TestBoxes(AABB& a, AABB& b, float dt, ColliderComponent& i, ColliderComponent& k) {
  const bool apart = b.min.x > a.max.x || a.min.x > b.max.x || b.min.y > a.max.y || a.min.y > b.max.y;
  if (apart) {
    float time = 0.0f;
    Vector2D normal;
    if (!SweptAABB(a, b, time, normal, dt, i, k)) return false;
    if (normal.x == 0.0f) {
      i.yImpactTimes.push_back(time);
      k.yImpactTimes.push_back(time);
    } else {
      i.xImpactTimes.push_back(time);
      k.xImpactTimes.push_back(time);
    }
    return true;
  }
  if (i.isStatic && k.autoSplit) {
    PushOutAABB(a, b);
    if (k.owner) k.owner->SetPosition(b.GetCenter() - b.offset);
  } else if (k.isStatic && i.autoSplit) {
    PushOutAABB(b, a);
    if (i.owner) i.owner->SetPosition(a.GetCenter() - a.offset);
  }
  return true;
}

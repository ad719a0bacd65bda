#include "physics/ColliderManager.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/AssertReport.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/RemovalBatch.h"
#include "engine/TransformComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionTests.h"
#include "physics/LineSegment.h"
#include "engine/ListRemoval.h"
#include "physics/PhysicsCom.h"
#include "platform/StopRequest.h"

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

// The sweep over every collider asks for memory ahead of itself: the
// collider first, then what it points to once its own lines have come.
constexpr size_t kPrefetchAhead = 12;
constexpr size_t kPrefetchLinksAhead = 6;

void Prefetch(const ColliderComponent& c) {
  __builtin_prefetch(&c.owner);
  __builtin_prefetch(&c.active);
}

void PrefetchLinks(const ColliderComponent& c) {
  if (c.owner) __builtin_prefetch(&c.owner->activity);
  if (c.physics) __builtin_prefetch(&c.physics->velocity);
  if (c.transform) __builtin_prefetch(&c.transform->position);
  if (!c.shapes.empty()) __builtin_prefetch(c.shapes.front());
}

bool SameBits(const Vector2D& a, const Vector2D& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) && std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

// Whether SetPosition(at) would leave the box as it is: most boxes in a big
// level stand still, and a line left unwritten stays out of the write-back.
bool PlacedAt(const AABB& box, const Vector2D& at) {
  return SameBits(box.center, at) && SameBits(box.min, at - box.dimension * 0.5f) &&
         SameBits(box.max, at + box.dimension * 0.5f);
}

uint8_t HoldsTimes(const ColliderComponent& c) { return !c.xImpactTimes.empty() || !c.yImpactTimes.empty(); }

void ClearResults(ColliderComponent& c) {
  c.contacts.clear();
  c.touchedBy.clear();
  c.xImpactTimes.clear();
  c.yImpactTimes.clear();
  c.holdsResults = false;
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
  ApplyRemovals();
  if (!lists.empty()) lists.back()->push_back(collider);
}

void ColliderManager::Remove(ColliderComponent* collider) {
  // An owner-less collider clears its contacts by a walk over its list, so
  // it goes at once; so does one already waiting (a second removal).
  if (RemovalBatch::Open() && collider && collider->owner && !collider->leaving) {
    collider->leaving = true;
    RemovalBatch::Hold(leaving, collider, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  RemoveNow(collider);
}

void ColliderManager::ApplyRemovals() {
  if (leaving.empty()) return;
  List batch;
  batch.swap(leaving);
  for (ColliderComponent* c : batch) c->leaving = false;
  RemoveFromFirstLists(lists, batch, [this](ColliderComponent* c, List& list) { ForgetContacts(list, *c); });
}

void ColliderManager::RemoveNow(ColliderComponent* collider) {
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

void ColliderManager::PushList(List* list) {
  ApplyRemovals();
  lists.push_back(list);
}

void ColliderManager::RemoveList(List* list) {
  ApplyRemovals();
  lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end());
}

bool ColliderManager::PlaceShapes(ColliderComponent& c) {
  if (c.parentMatrix == nullptr) {
    AssertReport("obj->parentMatrix != nullptr", "ColliderManager.cpp", 420, "Parent matrix not found");
    return false;
  }
  const Vector2D p = c.transform ? Vector2D(c.transform->position.x, c.transform->position.y)
                                 : Vector2D(c.parentMatrix->m[3], c.parentMatrix->m[7]);
  for (Shape* s : c.shapes) {
    const float ox = c.flipped ? -s->offset.x : s->offset.x;
    const Vector2D at(p.x + ox, p.y + s->offset.y);
    if (s->type != SHAPE_BOX) {
      s->SetPosition(at);
      continue;
    }
    // The pass clears last frame's sides here, where the box is placed.
    auto* box = static_cast<AABB*>(s);
    if (box->contactSides) box->contactSides = 0;
    if (!PlacedAt(*box, at)) box->SetPosition(at);
  }
  return true;
}

void ColliderManager::Update(float dt) {
  if (Global::inEditor || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  ApplyRemovals();
  const int64_t start = BeginTiming();
  for (size_t l = startIndex; l < lists.size() && !StopRequest::Pending(); ++l) PassList(*lists[l], dt);
  EndTiming(start);
}

// A collider that cannot be placed has no position to test; it stays out of
// the pass after the report.
bool ColliderManager::Sweep(ColliderComponent& c, float dt) {
  if (!PlaceShapes(c)) return false;
  if (c.holdsResults) ClearResults(c);
  scratch.push_back(&c);
  GatherEntry(c, dt, entries.emplace_back());
  marked.push_back(0);
  return true;
}

// The statics are placed and filed first; then each moving collider is
// placed and at once tested against them while its lines are in the caches
// (placing one collider changes no other: each has its own owner, so its own
// transform and body). An object with several colliders takes the old
// order: every collider placed, then the gathered pass.
void ColliderManager::PassList(const List& list, float dt) {
  scratch.clear();
  entries.clear();
  marked.clear();
  moverAt.clear();
  ClearOwners();
  ClearStatics();
  bool shared = false;  // two colliders of one owner, live or not
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + kPrefetchAhead < list.size()) Prefetch(*list[i + kPrefetchAhead]);
    if (i + kPrefetchLinksAhead < list.size()) PrefetchLinks(*list[i + kPrefetchLinksAhead]);
    ColliderComponent& c = *list[i];
    if (!shared && c.owner) shared = OwnerSeen(c.owner);
    if (!c.isStatic) {
      moverAt.push_back(static_cast<uint32_t>(i));
      continue;
    }
    // Filed while its entry is in the caches; a list with shared owners
    // takes the gathered pass, which files its statics again.
    if (Sweep(c, dt) && !shared) FileStatic(scratch.size() - 1);
  }
  const size_t statics = scratch.size();
  if (shared) {
    for (const uint32_t i : moverAt) Sweep(*list[i], dt);
    TestGathered(scratch, statics, dt);
    return;
  }
  grid.Build();
  for (size_t m = 0; m < moverAt.size(); ++m) {
    // A stop request ends the pass here; checked now and then, as it is cheap but not free.
    if ((m & 1023) == 0 && StopRequest::Pending()) return;
    if (m + kPrefetchAhead < moverAt.size()) Prefetch(*list[moverAt[m + kPrefetchAhead]]);
    if (m + kPrefetchLinksAhead < moverAt.size()) PrefetchLinks(*list[moverAt[m + kPrefetchLinksAhead]]);
    if (Sweep(*list[moverAt[m]], dt)) TestAgainstStatics(scratch, scratch.size() - 1, statics, dt);
  }
  ApplyRepeatedScales(tails);
  TestDynamicPairs(scratch, statics, dt);
  FinishMarked(scratch);
}

// OwnersShared and PassList mark each owner with the pass, on the line its
// activity is read from anyway, so a pass need not look into each object's
// components nor keep a table as large as the list.
void ColliderManager::ClearOwners() { ownerPass = ++passesMarked; }

bool ColliderManager::OwnerSeen(const GameObject* owner) {
  if (owner->colliderPass == ownerPass) return true;
  owner->colliderPass = ownerPass;
  return false;
}

void ColliderManager::TestPairs(List& list, float dt) {
  const auto dynamicFrom = std::partition_point(list.begin(), list.end(), [](const ColliderComponent* c) { return c->isStatic; });
  if (std::any_of(dynamicFrom, list.end(), [](const ColliderComponent* c) { return c->isStatic; })) {
    TestEveryPair(list, dt);  // not static first: only the plain walk keeps the pass's order
    return;
  }
  entries.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) Gather(*list[i], dt, entries[i]);
  TestGathered(list, static_cast<size_t>(dynamicFrom - list.begin()), dt);
}

void ColliderManager::TestEveryPair(List& list, float dt) {
  StartPass(list);
  WalkGathered(list, dt);
}

void ColliderManager::StartPass(List& list) {
  Entry unused;
  for (ColliderComponent* c : list) Gather(*c, 0.0f, unused);
}

void ColliderManager::Gather(ColliderComponent& c, float dt, Entry& entry) {
  ClearResults(c);
  for (Shape* s : c.shapes) {
    if (s->type == SHAPE_BOX) static_cast<AABB*>(s)->contactSides = 0;
  }
  GatherEntry(c, dt, entry);
}

void ColliderManager::GatherEntry(const ColliderComponent& c, float dt, Entry& entry) {
  entry.collisionIndex = c.collisionIndex;
  entry.collideMask = c.collideMask;
  entry.live = c.active && !FarOffScreen(c);
  entry.owner = entry.live ? c.owner : nullptr;
  bool empty = false;
  entry.bounds = CollisionGrid::Of(c, dt, empty);
  entry.filed = entry.live && !empty;
}

void ColliderManager::TestGathered(List& list, size_t statics, float dt) {
  // An object with several colliders meets others from several rows of the
  // walk; only the walk itself gives its events and shared speed that order.
  if (OwnersShared()) {
    WalkGathered(list, dt);
    return;
  }
  marked.assign(list.size(), 0);
  TestStaticPairs(list, statics, dt);
  // A stop request leaves the pass unfinished: the shutdown follows.
  if (StopRequest::Pending()) return;
  TestDynamicPairs(list, statics, dt);
  FinishMarked(list);
}

// Found from the entries alone: a collider that is not live makes no pair,
// so only live ones count.
bool ColliderManager::OwnersShared() {
  ClearOwners();
  for (const Entry& e : entries) {
    if (e.owner && OwnerSeen(e.owner)) return true;
  }
  return false;
}

void ColliderManager::WalkGathered(List& list, float dt) {
  const size_t n = list.size();
  for (size_t a = 0; a < n; ++a) {
    for (size_t b = a + 1; b < n; ++b) TestPair(*list[a], *list[b], dt);
  }
  FinishPass(list);
}

void ColliderManager::FinishPass(List& list) {
  for (ColliderComponent* c : list) ClampAxis(c->yImpactTimes, c->physics, &Vector2D::y);
  for (ColliderComponent* c : list) ClampAxis(c->xImpactTimes, c->physics, &Vector2D::x);
}

void ColliderManager::FinishMarked(List& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (marked[i]) ClampAxis(list[i]->yImpactTimes, list[i]->physics, &Vector2D::y);
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (marked[i]) ClampAxis(list[i]->xImpactTimes, list[i]->physics, &Vector2D::x);
  }
}

bool ColliderManager::PairWanted(const ColliderComponent& i, const ColliderComponent& k) {
  if (!i.active || !k.active || FarOffScreen(i) || FarOffScreen(k)) return false;
  if (i.isStatic && k.isStatic) return false;
  return (k.collisionIndex & i.collideMask) != 0 && (i.collisionIndex & k.collideMask) != 0;
}

// PairWanted from the entries, for a pair of one static and one moving
// collider or of two moving ones.
bool ColliderManager::EntriesWanted(const Entry& i, const Entry& k) {
  return i.live && k.live && (k.collisionIndex & i.collideMask) != 0 && (i.collisionIndex & k.collideMask) != 0;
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

// A pair of the gathered pass. Only a pair that added impact times can leave
// a collider holding some (the times taken back are this pair's own), so only
// then are both looked at, and marked for the last clamps.
void ColliderManager::TestMarkedPair(List& list, size_t a, size_t b, float dt) {
  const uint64_t before = timesAdded;
  TestPair(*list[a], *list[b], dt);
  if (timesAdded == before) return;
  marked[a] |= HoldsTimes(*list[a]);
  marked[b] |= HoldsTimes(*list[b]);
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

// The live statics by layer and mask, for counting the clamps of the pairs a
// moving collider does not reach. Groups keep their storage between passes.
void ColliderManager::GroupStatic(size_t a) {
  const Entry& e = entries[a];
  if (!e.live) return;
  StaticGroup* group = nullptr;
  for (size_t g = 0; g < groupsUsed && !group; ++g) {
    if (staticGroups[g].collisionIndex == e.collisionIndex && staticGroups[g].collideMask == e.collideMask) {
      group = &staticGroups[g];
    }
  }
  if (!group) {
    if (groupsUsed == staticGroups.size()) staticGroups.emplace_back();
    group = &staticGroups[groupsUsed++];
    group->collisionIndex = e.collisionIndex;
    group->collideMask = e.collideMask;
  }
  group->indexes.push_back(static_cast<uint32_t>(a));
}

void ColliderManager::ClearStatics() {
  tails.clear();  // a pass a stop request ended may have left some
  grid.Clear();
  for (StaticGroup& g : staticGroups) g.indexes.clear();
  groupsUsed = 0;
}

void ColliderManager::FileStatic(size_t a) {
  GroupStatic(a);
  if (entries[a].filed) grid.Insert(static_cast<uint32_t>(a), entries[a].bounds);
}

// Each moving collider against the static ones it can reach, the static ones
// in list order. Per object this is the order of the plain walk (static i
// before k, pair by pair), which is all that any object's contacts, impact
// times and queued events depend on. The pairs it cannot reach still clamp
// its speed, as they do in the plain walk; those clamps are counted, not
// walked. A moving collider no static can reach is not touched at all: with
// no pair it collects no times, so its clamps change nothing.
void ColliderManager::TestStaticPairs(List& list, size_t statics, float dt) {
  PrepareStatics(statics);
  for (size_t b = statics; b < list.size(); ++b) {
    // A stop request ends the pass here; checked now and then, as it is cheap but not free.
    if ((b & 1023) == 0 && StopRequest::Pending()) return;
    TestAgainstStatics(list, b, statics, dt);
  }
  ApplyRepeatedScales(tails);
}

void ColliderManager::PrepareStatics(size_t statics) {
  ClearStatics();
  for (size_t a = 0; a < statics; ++a) FileStatic(a);
  grid.Build();
}

void ColliderManager::TestAgainstStatics(List& list, size_t b, size_t statics, float dt) {
  Entry& mover = entries[b];
  if (!mover.live) return;
  grid.Query(mover.bounds, candidates);
  ColliderComponent& k = *list[b];
  size_t next = 0;  // the first static whose clamp is still to come
  bool moved = false;
  for (size_t at = 0; at < candidates.size(); ++at) {
    const uint32_t a = candidates[at];
    if (a < next || !EntriesWanted(entries[a], mover)) continue;
    ClampStatic(k, ClampsBetween(k, next, a));
    TestMarkedPair(list, a, b, dt);
    next = a + 1;
    moved = true;
    // A push out of a static box moves it: look again from where it is now.
    bool empty = false;
    grid.Query(CollisionGrid::Of(k, dt, empty), candidates);
    at = static_cast<size_t>(std::lower_bound(candidates.begin(), candidates.end(), next) - candidates.begin()) - 1;
  }
  if (!moved) return;
  ClampTail(k, ClampsBetween(k, next, statics));
  // Where it stands for the pairs with other moving colliders (the speed
  // only shrinks from here, so these bounds hold all it can reach).
  bool empty = false;
  mover.bounds = CollisionGrid::Of(k, dt, empty);
}

// The clamps of the statics after a moving collider's last pair. Its speed
// is read again only by the pairs between moving colliders, so the long
// runs of products wait and are done for many colliders side by side (its
// body is its own: an object with several colliders takes the walk). Not
// when a factor could make the speed grow: its bounds would no longer hold.
void ColliderManager::ClampTail(ColliderComponent& k, size_t times) {
  if (times < 2 || !k.physics) {
    ClampStatic(k, times);
    return;
  }
  ClampStatic(k, 1);
  const float fy = k.yImpactTimes.empty() ? 1.0f : k.yImpactTimes.front() - 0.001f;
  const float fx = k.xImpactTimes.empty() ? 1.0f : k.xImpactTimes.front() - 0.001f;
  if (!(std::fabs(fy) <= 1.0f) || !(std::fabs(fx) <= 1.0f)) {
    ClampStatic(k, times - 1);
    return;
  }
  Vector2D& v = k.physics->velocity;
  if (!k.yImpactTimes.empty()) tails.push_back({&v.y, fy, times - 1});
  if (!k.xImpactTimes.empty()) tails.push_back({&v.x, fx, times - 1});
}

size_t ColliderManager::ClampsBetween(const ColliderComponent& k, size_t from, size_t to) const {
  size_t count = 0;
  for (size_t g = 0; g < groupsUsed; ++g) {
    const StaticGroup& group = staticGroups[g];
    if ((k.collisionIndex & group.collideMask) == 0 || (group.collisionIndex & k.collideMask) == 0) continue;
    count += static_cast<size_t>(std::lower_bound(group.indexes.begin(), group.indexes.end(), to) -
                                 std::lower_bound(group.indexes.begin(), group.indexes.end(), from));
  }
  return count;
}

// Moving colliders against each other, pairs in the plain walk's order. No
// clamp or push happens between them, so their order among themselves is
// all that matters.
void ColliderManager::TestDynamicPairs(List& list, size_t statics, float dt) {
  grid.Clear();
  for (size_t b = statics; b < list.size(); ++b) {
    if (entries[b].filed) grid.Insert(static_cast<uint32_t>(b), entries[b].bounds);
  }
  grid.Build();
  for (size_t a = statics; a < list.size(); ++a) {
    if (!entries[a].filed) continue;
    grid.Query(entries[a].bounds, candidates);
    for (const uint32_t b : candidates) {
      if (b > a && EntriesWanted(entries[a], entries[b])) TestMarkedPair(list, a, b, dt);
    }
  }
}

void ColliderManager::TestShapes(ColliderComponent& i, ColliderComponent& k, float dt) {
  i.holdsResults = true;
  k.holdsResults = true;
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
    ++timesAdded;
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

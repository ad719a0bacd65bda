/*
 * Keeps lists of physics bodies and steps them once per frame. Lists are pushed and removed from
 * outside and hold plain pointers, and Update walks those from startIndex upwards. A removal made
 * while a RemovalBatch is open waits in a separate list, so the functions that change or walk the
 * lists apply the waiting ones first.
 */
#include "physics/PhysicsManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/RemovalBatch.h"
#include "engine/TransformComponent.h"
#include "engine/ListRemoval.h"
#include "physics/PhysicsCom.h"

namespace {
constexpr int32_t kFarOffScreen = 2;

// A big level's bodies do not fit the caches: the step asks for each body
// ahead of itself, then for the owner and transform it points to.
constexpr size_t kPrefetchAhead = 16;
constexpr size_t kPrefetchLinksAhead = 8;

// Owner activity is only read by Step, while matrix and position are fetched for writing.
void PrefetchLinks(const PhysicsCom& body) {
  if (body.owner) __builtin_prefetch(&body.owner->activity);
  if (body.transform) {
    __builtin_prefetch(&body.transform->matrix, 1);
    __builtin_prefetch(&body.transform->position, 1);
  }
}
}  // namespace

PhysicsManager& PhysicsManager::Instance() {
  static PhysicsManager instance;
  return instance;
}

PhysicsManager::PhysicsManager() {
  PublishProfileCounter("Physics", &updateTime);
  PublishProfileCounter("Max Physics", &maxUpdateTime);
}

void PhysicsManager::Add(PhysicsCom* body) {
  // Without this, a removal still waiting for the same body could later take out the entry added
  // here.
  ApplyRemovals();
  if (!lists.empty()) lists.back()->push_back(body);
}

void PhysicsManager::Remove(PhysicsCom* body) {
  // A body already marked as leaving falls through, so a second request removes it at once.
  if (RemovalBatch::Open() && body && !body->leaving) {
    body->leaving = true;
    RemovalBatch::Hold(leaving, body, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  for (List* list : lists) {
    if (std::find(list->begin(), list->end(), body) == list->end()) continue;
    list->erase(std::remove(list->begin(), list->end(), body), list->end());
    return;
  }
}

void PhysicsManager::ApplyRemovals() {
  if (leaving.empty()) return;
  List batch;
  // The swap empties the waiting list before the work starts, and clearing the flags lets the same
  // bodies be held again in a later batch.
  batch.swap(leaving);
  for (PhysicsCom* body : batch) body->leaving = false;
  RemoveFromFirstLists(lists, batch, [](PhysicsCom*, List&) {});
}

void PhysicsManager::PushList(List* list) {
  ApplyRemovals();
  lists.push_back(list);
}

void PhysicsManager::RemoveList(List* list) {
  ApplyRemovals();
  lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end());
}

// The old velocity moves the body before forces change it. With velocity 2, force 4, mass 2, dt
// 0.5 and no gravity, acceleration is 2, position gains 1, velocity becomes 3 and force drops to
// 3.
void PhysicsManager::Step(PhysicsCom& body, float dt) {
  GameObject* owner = body.owner;
  if (!body.enabled || (owner && owner->activity == kFarOffScreen)) return;
  const bool slowed = Global::slowDownTime && owner && owner->tag == ObjectTag::Enemy;
  const float s = slowed ? Global::slowDownFactor * dt : dt;

  body.acceleration = Vector2D(body.force.x / body.mass, body.force.y / body.mass);

  TransformComponent* t = body.transform ? body.transform : (owner ? owner->GetComponent<TransformComponent>() : nullptr);
  if (t) {
    t->position.x += body.velocity.x * s;
    t->position.y += body.velocity.y * s;
    t->UpdateMatrix();
  }

  // The full frame time: a slowed enemy still gathers speed at the normal rate.
  body.velocity.x += body.acceleration.x * dt;
  body.velocity.y += body.acceleration.y * dt;
  if (body.useGravity) body.velocity.y += Global::gravity * dt;

  // Scales the force by 1 - dt / mass, so a heavier body keeps its force for longer.
  body.force -= body.acceleration * dt;
}

void PhysicsManager::Update(float dt) {
  // Returns before the waiting removals are applied, so they stay held until a later call or the
  // batch's close.
  if (Global::inEditor || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  ApplyRemovals();
  const int64_t start = BeginTiming();
  for (size_t l = startIndex; l < lists.size(); ++l) {
    const List& list = *lists[l];
    for (size_t i = 0; i < list.size(); ++i) {
      if (i + kPrefetchAhead < list.size()) __builtin_prefetch(&list[i + kPrefetchAhead]->velocity);
      if (i + kPrefetchLinksAhead < list.size()) PrefetchLinks(*list[i + kPrefetchLinksAhead]);
      Step(*list[i], dt);
    }
  }
  EndTiming(start);
}

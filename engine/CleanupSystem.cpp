#include "engine/CleanupSystem.h"

#include <algorithm>
#include <unordered_set>

#include "engine/AssertReport.h"
#include "engine/BaseComponent.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/RemovalBatch.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"

CleanupSystem& CleanupSystem::Instance() {
  static CleanupSystem instance;
  return instance;
}

void CleanupSystem::Destroy(GameObject* object) {
  if (object) pending.push_back(object);
}

void CleanupSystem::Clear() {
  pending.clear();
  std::fill(skip.begin(), skip.end(), 1);
}

bool CleanupSystem::HeldByParticles(GameObject* object) {
  const auto& held = EngineServices::Scene().heldByParticles;
  return held && held(*object);
}

void CleanupSystem::Update(float) {
  // The frame's objects leave their lists together when the batch closes,
  // after the queue is settled: one pass a list rather than one an object.
  RemovalBatch batch;
  current.swap(pending);
  pending.clear();
  skip.assign(current.size(), 0);
  std::vector<GameObject*> keep;
  std::unordered_set<GameObject*> handled;  // queued twice: acted on once
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (skip[i]) continue;
    GameObject* go = current[i];
    if (!KB_CHECK(go, "TRYING TO CLEAN NULL PTR")) continue;
    if (!handled.insert(go).second) continue;
    if (HeldByParticles(go)) {
      keep.push_back(go);
      continue;
    }
    GameObjectFactory::Instance().Destroy(go);
  }
  current.clear();
  skip.clear();
  // Kept objects come back next frame; objects queued during this pass (by a
  // component's shutdown, say) are handled then as well, not lost.
  keep.insert(keep.end(), pending.begin(), pending.end());
  pending.swap(keep);
}

void CleanupSystem::Forget(GameObject* object) {
  if (!object || (!forgotten.empty() && forgotten.count(object) > 0)) return;
  pending.erase(std::remove(pending.begin(), pending.end(), object), pending.end());
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (current[i] == object) skip[i] = 1;
  }
  // The object and each of its components, whole whatever base it is seen
  // through: the names its timers and tweens were made under.
  std::vector<const void*> owners{object};
  owners.reserve(object->components.size() + 1);
  for (BaseComponent* component : object->components) {
    if (component) owners.push_back(dynamic_cast<const void*>(component));
  }
  TimerManager::Instance().RemoveOwners(owners);
  TweenSystem::Instance().RemoveOwners(owners);
}

void CleanupSystem::ForgetAll(const std::vector<GameObject*>& objects) {
  if (objects.empty()) return;
  std::vector<const GameObject*> sorted(objects.begin(), objects.end());
  std::sort(sorted.begin(), sorted.end());
  const auto among = [&sorted](const GameObject* o) { return std::binary_search(sorted.begin(), sorted.end(), o); };
  pending.erase(std::remove_if(pending.begin(), pending.end(), among), pending.end());
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (among(current[i])) skip[i] = 1;
  }
  std::vector<const void*> owners;
  for (GameObject* object : objects) {
    owners.push_back(object);
    for (BaseComponent* component : object->components) {
      if (component) owners.push_back(dynamic_cast<const void*>(component));
    }
  }
  TimerManager::Instance().RemoveOwners(owners);
  TweenSystem::Instance().RemoveOwners(owners);
  forgotten.insert(objects.begin(), objects.end());
}

void CleanupSystem::ForgetDone(const std::vector<GameObject*>& objects) {
  for (GameObject* object : objects) forgotten.erase(object);
}

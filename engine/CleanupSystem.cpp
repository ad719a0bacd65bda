#include "engine/CleanupSystem.h"

#include <algorithm>

#include "engine/AssertReport.h"
#include "engine/BaseComponent.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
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
  current.swap(pending);
  pending.clear();
  skip.assign(current.size(), 0);
  std::vector<GameObject*> keep;
  std::vector<GameObject*> handled;  // queued twice: acted on once
  for (std::size_t i = 0; i < current.size(); ++i) {
    if (skip[i]) continue;
    GameObject* go = current[i];
    if (!KB_CHECK(go, "TRYING TO CLEAN NULL PTR")) continue;
    if (std::find(handled.begin(), handled.end(), go) != handled.end()) continue;
    handled.push_back(go);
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
  if (!object) return;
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

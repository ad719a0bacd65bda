/*
 * A timer calls Spawn, which creates a bird, stamps it with this nest and records it in alive. A
 * death event carrying the bird's pointer takes it out again, and that frees a place under
 * spawnCapacity. Initialize sets up the timer and the listener, and the destructor removes both
 * because both refer to this object.
 */
#include "ai/OnmorakiSpawnAI.h"

#include <algorithm>

#include "ai/EnemyKit.h"
#include "ai/OnmorakiAI.h"
#include "engine/AIManager.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "gameplay/GameTypedEvent.h"

OnmorakiSpawnAI::~OnmorakiSpawnAI() {
  // An id of -1 means nothing was registered. The listener's lambda captures this, so it must not
  // outlive the nest.
  if (deathListenerId >= 0) EventDispatcher::Instance().RemoveListener<OnmorakiAI*>(deathListenerId);
  // The timer may already have gone with the level's timer list; dropping it
  // by owner is safe either way and also stops it.
  TimerManager::Instance().RemoveOwner(static_cast<const void*>(this));
  spawnTimer = nullptr;
}

void OnmorakiSpawnAI::Initialize() {
  AIManager::Instance().Add(this);
  spawnTimer = TimerManager::Instance().AddTimer<OnmorakiSpawnAI>(this, &OnmorakiSpawnAI::Spawn, spawnInterval, 0);
  if (deathListenerId >= 0) EventDispatcher::Instance().RemoveListener<OnmorakiAI*>(deathListenerId);
  deathListenerId = EventDispatcher::Instance().AddListener<OnmorakiAI*>(
      [this](OnmorakiAI* const& bird) { OnOnmorakiDied(bird); }, GameTypedEvent::OnmorakiDeath);
  spawnTimer->Start();
}

void OnmorakiSpawnAI::Spawn() {
  if (Global::slowDownTime) return;  // the attempt is lost, not postponed
  if (AIManager::Instance().paused) return;
  // With a capacity of 3 and three birds recorded, this tick does nothing; the next tick after a
  // death spawns again.
  if (static_cast<int>(alive.size()) >= spawnCapacity) return;
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(kOnmoraki);
  if (!object) return;  // reported by the factory
  object->InitializeComponents();
  if (owner) object->SetPosition(owner->GetPosition());
  auto* bird = object->GetComponent<OnmorakiAI>();
  if (!bird) {
    KB_LOG(LOG_ERROR, "Onmoraki nest: \"" << kOnmoraki << "\" has no OnmorakiAI; it is not counted");
    return;
  }
  // OnOnmorakiDied recognises the nest's own birds by this pointer; without it the place would
  // never be freed.
  bird->spawner = this;
  bird->player = GameObjectFactory::Instance().FindByName("Player");
  alive.push_back(bird);
}

void OnmorakiSpawnAI::OnOnmorakiDied(OnmorakiAI* bird) {
  // The event also arrives for birds of other nests, which must not touch this count.
  if (!bird || bird->spawner != this) return;
  alive.erase(std::remove(alive.begin(), alive.end(), bird), alive.end());
}

int RegisterOnmorakiSpawnAIProperties() {
  RegisterFieldProperty("OnmorakiSpawnAI", "SpawnInterval", &OnmorakiSpawnAI::spawnInterval);
  RegisterFieldProperty("OnmorakiSpawnAI", "SpawnCapacity", &OnmorakiSpawnAI::spawnCapacity);
  return 0;
}

namespace {
const int registered = RegisterOnmorakiSpawnAIProperties();
}

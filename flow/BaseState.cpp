#include "flow/BaseState.h"

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/TimerManager.h"

BaseState::~BaseState() = default;

void BaseState::Load() {
  JoinSystems();
  // The state clock only counts the state's running time.
  clock = TimerManager::Instance().AddTimer<BaseState>(this, 0.0001f, 0);
  clock->Start();
  Init();
}

void BaseState::Unload() {
  Free();
  LeaveSystems();
  clock = nullptr;  // deleted with the timer list
}

// The lists every state lends to the systems, pushed so that they are the
// newest. The systems that keep a list only for some states (colliders,
// physics, AI, particle layers, sprite layers) are joined by those states'
// own Init and left in their Free.
void BaseState::JoinSystems() {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  factory.nameIndexes.push_back(&objectIndex);
  if (objects.capacity() < 2048) objects.reserve(2048);
  factory.objectLists.push_back(&objects);

  TimerManager::Instance().lists.push_back(&timers);
}

void BaseState::LeaveSystems() {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  // Free has removed the system lists, so the objects go without their
  // components' shutdown.
  if (!factory.objectLists.empty() && factory.objectLists.back() == &objects) {
    factory.ClearTopObjects();
  } else {
    // Not the newest state (a deeper stack): clear exactly this state's own.
    for (GameObject* object : objects) delete object;
    objects.clear();
    objectIndex.clear();
  }
  factory.RemoveObjectLists(&objectIndex, &objects);

  TimerManager& timerManager = TimerManager::Instance();
  if (!timerManager.lists.empty() && timerManager.lists.back() == &timers) timerManager.ClearCurrentList();
  timerManager.RemoveList(&timers);
  // A timer of the state made this frame is still pending: it must not join
  // another state's list after the state is gone.
  timerManager.RemoveOwner(dynamic_cast<const void*>(this));
}

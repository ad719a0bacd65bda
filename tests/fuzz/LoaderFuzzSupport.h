#pragma once
// The game-object side of the loader fuzz targets: the component creators and
// tags, and one state's object list that every run fills and empties again.
#include "app/GameWiring.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObjectFactory.h"
#include "render/CameraManager.h"

namespace fuzz {

inline void RegisterObjects() {
  static const bool done = [] {
    InstallGameWiring();
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
    return true;
  }();
  (void)done;
}

// A state for the objects of one input: shut down and freed when it goes.
struct LoadedState {
  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
  LoadedState() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
  }
  ~LoadedState() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.ShutdownTopObjects();
    f.RemoveObjectLists(&index, &objects);
    CleanupSystem::Instance().Clear();  // what it held was freed with the state
    CameraManager::Instance().Clear();
  }
};

}  // namespace fuzz

#pragma once
#include <string>

#include "engine/CleanupSystem.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "render/CameraManager.h"

// The object list and name index of one loaded state, lent to the factory.
// At the end its objects are shut down and freed, and what the cleanup pass
// and the camera still held of them is dropped with them.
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
    CleanupSystem::Instance().Clear();
    CameraManager::Instance().Clear();
  }
  LoadedState(const LoadedState&) = delete;
  LoadedState& operator=(const LoadedState&) = delete;

  int Named(const std::string& name) const { return static_cast<int>(index.count(name)); }
  GameObject* Find(const std::string& name) const {
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
  }
};

#pragma once
#include <string>

#include "engine/Singleton.h"

// Builds a level's trigger volumes from its spawn-trigger file: objects
// described inline, component by component, filed in the top state and
// initialised. Triggers left of the lowest x are not built, so a restart at a
// checkpoint does not arm again what lies behind the player.
class SpawnTriggerFactory : public Singleton<SpawnTriggerFactory> {
 public:
  static SpawnTriggerFactory& Instance();

  void LoadTriggers(const std::string& path, float lowestX);

 private:
  friend class Singleton<SpawnTriggerFactory>;
  SpawnTriggerFactory() = default;
  SpawnTriggerFactory(const SpawnTriggerFactory&) = delete;
  SpawnTriggerFactory& operator=(const SpawnTriggerFactory&) = delete;
};

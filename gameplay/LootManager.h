#pragma once
#include "engine/Plugin.h"
#include "engine/Singleton.h"

// Decides whether a dying enemy leaves a soul orb. Not in the plugin list;
// the gameplay state resets the chance at every level start.
class LootManager : public Plugin, public Singleton<LootManager> {
 public:
  static LootManager& Instance();
  void Update(float) override {}

  int orbChance = 0;  // percent

 private:
  LootManager() = default;
};

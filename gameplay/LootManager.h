#pragma once
#include "engine/Plugin.h"
#include "engine/Singleton.h"
#include "engine/Vector2D.h"

// Decides whether a dying enemy leaves a soul orb: the chance rises by 20
// points with every roll, so orbs come regularly rather than by pure luck.
// Not in the plugin list; the gameplay state resets the chance at every
// level start.
class LootManager : public Plugin, public Singleton<LootManager> {
 public:
  static LootManager& Instance();
  void Update(float) override {}

  // The roll at a dying enemy's position; true when an orb was made there.
  bool TryDropOrb(Vector2D position);
  // The hit points of "Player" in percent of its maximum, truncated; 100 when
  // there is no such player or it has no maximum.
  int GetPlayerHealthPercent() const;

  int orbChance = 0;  // percent

 private:
  friend class Singleton<LootManager>;
  LootManager() = default;
};

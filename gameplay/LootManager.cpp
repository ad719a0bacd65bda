/*
 * Makes the orb roll with a chance that carries over between enemies, and supplies the player's
 * health percentage that item drops are weighed against.
 */
#include "gameplay/LootManager.h"

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Random.h"
#include "gameplay/BaseStatComponent.h"

namespace {
constexpr int kChanceStep = 20;
}

LootManager& LootManager::Instance() {
  static LootManager instance;
  return instance;
}

bool LootManager::TryDropOrb(Vector2D position) {
  // The roll runs from 0 to 100, so a chance of 0 never drops an orb.
  const int roll = GameRand() % 101;
  const bool dropped = roll < orbChance;
  // The chance moves on whether or not the roll won: from 0 it goes 20, 40, 60, 80, 100, and then
  // 120 wraps to 20.
  orbChance += kChanceStep;
  if (orbChance > 100) orbChance -= 100;
  if (!dropped) return false;
  GameObject* orb = GameObjectFactory::Instance().CreatePrefab("prefab/soul_orb.json");
  if (!orb) return false;  // reported by the factory
  orb->InitializeComponents();
  orb->SetPositionX(position.x);
  orb->SetPositionY(position.y);
  return true;
}

int LootManager::GetPlayerHealthPercent() const {
  const GameObject* player = GameObjectFactory::Instance().FindByName("Player");
  const auto* stats = player ? player->GetComponent<BaseStatComponent>() : nullptr;
  // Without a player to measure, it counts as healthy (the fewest drops).
  if (!stats || stats->maxHitpoint == 0) return 100;
  // 45 of 70 hit points give 64.28, returned as 64.
  return static_cast<int>(static_cast<float>(stats->hitpoint) * 100.0f / static_cast<float>(stats->maxHitpoint));
}

#include "gameplay/LootManager.h"

LootManager& LootManager::Instance() {
  static LootManager instance;
  return instance;
}

/*
 * Built on the first call, so static initialisers in any file can register.
 */
#include "engine/PropertyManager.h"

PropertyManager& PropertyManager::Instance() {
  static PropertyManager instance;
  return instance;
}

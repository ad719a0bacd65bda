#include "ai/OnmorakiSpawnAI.h"

#include "engine/PropertyRegistration.h"

OnmorakiSpawnAI::~OnmorakiSpawnAI() = default;

int RegisterOnmorakiSpawnAIProperties() {
  RegisterFieldProperty("OnmorakiSpawnAI", "SpawnInterval", &OnmorakiSpawnAI::spawnInterval);
  RegisterFieldProperty("OnmorakiSpawnAI", "SpawnCapacity", &OnmorakiSpawnAI::spawnCapacity);
  return 0;
}

namespace {
const int registered = RegisterOnmorakiSpawnAIProperties();
}

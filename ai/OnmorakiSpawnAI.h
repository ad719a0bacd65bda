#pragma once
#include "engine/AIComponent.h"

// Spawns Onmoraki over time.
class OnmorakiSpawnAI : public AIComponent {
 public:
  ~OnmorakiSpawnAI() override;

  float spawnInterval = 0.0f;
  int spawnCapacity = 0;
};

int RegisterOnmorakiSpawnAIProperties();

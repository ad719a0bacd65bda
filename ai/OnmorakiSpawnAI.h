#pragma once
#include <cstdint>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/Timer.h"

class OnmorakiAI;

// A nest: releases an Onmoraki every "SpawnInterval" seconds while fewer than
// "SpawnCapacity" of its own birds are alive. It counts its birds itself, by
// the death event each one sends.
class OnmorakiSpawnAI : public AIComponent {
 public:
  static constexpr const char* kOnmoraki = "prefab/onmoraki.json";

  ~OnmorakiSpawnAI() override;

  void Initialize() override;
  void Spawn();
  void OnOnmorakiDied(OnmorakiAI* bird);

  Timer<OnmorakiSpawnAI>* spawnTimer = nullptr;
  std::vector<OnmorakiAI*> alive;  // not owned; compared only
  float spawnInterval = 0.0f;
  int spawnCapacity = 0;
  int32_t deathListenerId = -1;
};

int RegisterOnmorakiSpawnAIProperties();

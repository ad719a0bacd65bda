#pragma once
#include "gameplay/TakeHitDirectionBehaviour.h"

class GameObject;

// The take-hit behaviour of the sea boss's body: blocks like its base, and
// every slash that gets through also lowers the boss's main-body pool.
class BossTakeHitBehaviour : public TakeHitDirectionBehaviour {
 public:
  ~BossTakeHitBehaviour() override;

  // Reads the properties, then listens to collisions with its own handler.
  void Deserialize(const rapidjson::Value& data, int& index) override;
  void OnCollide(GameObject* other);
};

int RegisterBossTakeHitBehaviourProperties();

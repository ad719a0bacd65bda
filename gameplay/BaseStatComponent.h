#pragma once
#include <string>

#include "engine/Component.h"

// Hit points, energy and the other stats of a fighter or a destructible object.
class BaseStatComponent : public Component<BaseStatComponent> {
 public:
  ~BaseStatComponent() override;

  // The hit points read from the prefab are the maximum.
  void Initialize() override;
  // While above 0: subtracts; reaching 0 or below plays the death sound when
  // asked for and queues the death event on the owner.
  void TakeDamage(int amount);

  int hitpoint = 0;
  int energy = 0;
  int energyRecoveryRate = 0;
  float moveSpeed = 0.0f;
  int damage = 0;
  float jumpSpeed = 0.0f;
  bool playSoundOnDeath = false;
  std::string onDeathSoundFile;
  int maxHitpoint = 0;
};

int RegisterBaseStatComponentProperties();

#pragma once
#include <string>

#include "engine/Component.h"

// Hit points, energy and the other stats of a fighter or a destructible object.
class BaseStatComponent : public Component<BaseStatComponent> {
 public:
  ~BaseStatComponent() override;

  int hitpoint = 0;
  int energy = 0;
  int energyRecoveryRate = 0;
  float moveSpeed = 0.0f;
  int damage = 0;
  float jumpSpeed = 0.0f;
  bool playSoundOnDeath = false;
  std::string onDeathSoundFile;
};

int RegisterBaseStatComponentProperties();

#pragma once
#include "engine/AIComponent.h"

// Makes its object follow the player.
class PlayerChaseBehaviour : public AIComponent {
 public:
  ~PlayerChaseBehaviour() override;

  float speed = 0.0f;
};

int RegisterPlayerChaseBehaviourProperties();

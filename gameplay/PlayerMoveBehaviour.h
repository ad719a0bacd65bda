#pragma once
#include "engine/Component.h"

// The heroine's walking, jumping, dashing and damage.
class PlayerMoveBehaviour : public Component<PlayerMoveBehaviour> {
 public:
  ~PlayerMoveBehaviour() override;

  float doubleTapSpeedRequirement = 0.0f;
  int dashCost = 0;
  float dashSpeed = 0.0f;
  float dashCD = 0.0f;
};

int RegisterPlayerMoveBehaviourProperties();

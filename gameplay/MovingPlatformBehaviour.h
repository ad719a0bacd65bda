#pragma once
#include "engine/AIComponent.h"

// A platform that moves back and forth.
class MovingPlatformBehaviour : public AIComponent {
 public:
  ~MovingPlatformBehaviour() override;

  int moveSpeed = 0;
};

int RegisterMovingPlatformBehaviourProperties();

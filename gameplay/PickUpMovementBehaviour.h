#pragma once
#include "engine/AIComponent.h"
#include "engine/Vector2D.h"

// Flies a soul orb to its target.
class PickUpMovementBehaviour : public AIComponent {
 public:
  ~PickUpMovementBehaviour() override;

  int orbNumber = 0;
  float fadeDuration = 0.0f;
  Vector2D targetPos;
  float reachTargetTime = 0.0f;
  float yRadius = 0.0f;
  float yRadiusRandom = 0.0f;
  float yRadiusDiff = 0.0f;
};

int RegisterPickUpMovementBehaviourProperties();

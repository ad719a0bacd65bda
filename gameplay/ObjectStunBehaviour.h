#pragma once
#include "engine/AIComponent.h"

// Stuns the enemies near its object.
class ObjectStunBehaviour : public AIComponent {
 public:
  ~ObjectStunBehaviour() override;

  int radius = 0;
};

int RegisterObjectStunBehaviourProperties();

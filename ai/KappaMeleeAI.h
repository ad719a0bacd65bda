#pragma once
#include "engine/AIComponent.h"

// A Kappa that fights up close.
class KappaMeleeAI : public AIComponent {
 public:
  ~KappaMeleeAI() override;

  int energyRecovery = 0;
  int patrolRadius = 0;
  int sightRange = 0;
  int attackRange = 0;
  float attackDuration = 0.0f;
  bool dropOrb = false;
};

int RegisterKappaMeleeAIProperties();

#pragma once
#include "engine/AIComponent.h"

// The burning-wheel Wanyudo.
class WanyudoAI : public AIComponent {
 public:
  ~WanyudoAI() override;

  int energyRecovery = 0;
  float idleDuration = 0.0f;
  int range = 0;
  int patrolRadius = 0;
  float knockBackAngle = 0.0f;
  float knockBackForce = 0.0f;
  bool dropOrb = false;
};

int RegisterWanyudoAIProperties();

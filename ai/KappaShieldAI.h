#pragma once
#include "engine/AIComponent.h"

// A Kappa with a shield that shoots.
class KappaShieldAI : public AIComponent {
 public:
  ~KappaShieldAI() override;

  int energyRecovery = 0;
  int sightRange = 0;
  int shotSpeed = 0;
};

int RegisterKappaShieldAIProperties();

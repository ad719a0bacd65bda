#pragma once
#include "engine/AIComponent.h"

// A helmeted Kappa.
class KappaHelmetAI : public AIComponent {
 public:
  ~KappaHelmetAI() override;

  int energyRecovery = 0;
  int attackRange = 0;
};

int RegisterKappaHelmetAIProperties();

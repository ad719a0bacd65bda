#include "ai/KappaShieldAI.h"

#include "engine/PropertyRegistration.h"

KappaShieldAI::~KappaShieldAI() = default;

int RegisterKappaShieldAIProperties() {
  RegisterFieldProperty("KappaShieldAI", "EnergyRecovery", &KappaShieldAI::energyRecovery);
  RegisterFieldProperty("KappaShieldAI", "SightRange", &KappaShieldAI::sightRange);
  RegisterFieldProperty("KappaShieldAI", "ShotSpeed", &KappaShieldAI::shotSpeed);
  return 0;
}

namespace {
const int registered = RegisterKappaShieldAIProperties();
}

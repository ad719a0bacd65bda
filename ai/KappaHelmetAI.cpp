#include "ai/KappaHelmetAI.h"

#include "engine/PropertyRegistration.h"

KappaHelmetAI::~KappaHelmetAI() = default;

int RegisterKappaHelmetAIProperties() {
  RegisterFieldProperty("KappaHelmetAI", "EnergyRecovery", &KappaHelmetAI::energyRecovery);
  RegisterFieldProperty("KappaHelmetAI", "AttackRange", &KappaHelmetAI::attackRange);
  return 0;
}

namespace {
const int registered = RegisterKappaHelmetAIProperties();
}

#include "ai/OnmorakiAI.h"

#include "engine/PropertyRegistration.h"

OnmorakiAI::~OnmorakiAI() = default;

int RegisterOnmorakiAIProperties() {
  RegisterFieldProperty("OnmorakiAI", "EnergyRecovery", &OnmorakiAI::energyRecovery);
  RegisterFieldProperty("OnmorakiAI", "Range", &OnmorakiAI::range);
  RegisterFieldProperty("OnmorakiAI", "AttackCD", &OnmorakiAI::attackCD);
  return 0;
}

namespace {
const int registered = RegisterOnmorakiAIProperties();
}

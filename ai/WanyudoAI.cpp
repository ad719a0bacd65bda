#include "ai/WanyudoAI.h"

#include "engine/PropertyRegistration.h"

WanyudoAI::~WanyudoAI() = default;

int RegisterWanyudoAIProperties() {
  RegisterFieldProperty("WanyudoAI", "EnergyRecovery", &WanyudoAI::energyRecovery);
  RegisterFieldProperty("WanyudoAI", "IdleDuration", &WanyudoAI::idleDuration);
  RegisterFieldProperty("WanyudoAI", "Range", &WanyudoAI::range);
  RegisterFieldProperty("WanyudoAI", "PatrolRadius", &WanyudoAI::patrolRadius);
  RegisterFieldProperty("WanyudoAI", "KnockBackAngle", &WanyudoAI::knockBackAngle);
  RegisterFieldProperty("WanyudoAI", "KnockBackForce", &WanyudoAI::knockBackForce);
  RegisterFieldProperty("WanyudoAI", "DropOrb", &WanyudoAI::dropOrb);
  return 0;
}

namespace {
const int registered = RegisterWanyudoAIProperties();
}

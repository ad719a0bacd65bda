#include "ai/ZuijinAI.h"

#include "engine/PropertyRegistration.h"

ZuijinAI::~ZuijinAI() = default;

int RegisterZuijinAIProperties() {
  RegisterFieldProperty("ZuijinAI", "EnergyRecovery", &ZuijinAI::energyRecovery);
  RegisterFieldProperty("ZuijinAI", "IdleDuration", &ZuijinAI::idleDuration);
  RegisterFieldProperty("ZuijinAI", "JumpX", &ZuijinAI::jumpX);
  RegisterFieldProperty("ZuijinAI", "JumpY", &ZuijinAI::jumpY);
  RegisterFieldProperty("ZuijinAI", "Range", &ZuijinAI::range);
  RegisterFieldProperty("ZuijinAI", "MinRange", &ZuijinAI::minRange);
  RegisterFieldProperty("ZuijinAI", "DropOrb", &ZuijinAI::dropOrb);
  return 0;
}

namespace {
const int registered = RegisterZuijinAIProperties();
}

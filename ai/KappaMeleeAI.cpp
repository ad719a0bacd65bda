#include "ai/KappaMeleeAI.h"

#include "engine/PropertyRegistration.h"

KappaMeleeAI::~KappaMeleeAI() = default;

int RegisterKappaMeleeAIProperties() {
  RegisterFieldProperty("KappaMeleeAI", "EnergyRecovery", &KappaMeleeAI::energyRecovery);
  RegisterFieldProperty("KappaMeleeAI", "PatrolRadius", &KappaMeleeAI::patrolRadius);
  RegisterFieldProperty("KappaMeleeAI", "SightRange", &KappaMeleeAI::sightRange);
  RegisterFieldProperty("KappaMeleeAI", "AttackRange", &KappaMeleeAI::attackRange);
  RegisterFieldProperty("KappaMeleeAI", "AttackDuration", &KappaMeleeAI::attackDuration);
  RegisterFieldProperty("KappaMeleeAI", "DropOrb", &KappaMeleeAI::dropOrb);
  return 0;
}

namespace {
const int registered = RegisterKappaMeleeAIProperties();
}

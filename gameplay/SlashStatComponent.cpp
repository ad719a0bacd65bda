#include "gameplay/SlashStatComponent.h"

#include "engine/PropertyRegistration.h"

SlashStatComponent::~SlashStatComponent() = default;

int RegisterSlashStatComponentProperties() {
  RegisterFieldProperty("SlashStatComponent", "MinDmg", &SlashStatComponent::minDmg);
  RegisterFieldProperty("SlashStatComponent", "MaxDmg", &SlashStatComponent::maxDmg);
  RegisterFieldProperty("SlashStatComponent", "DmgPerDistance", &SlashStatComponent::dmgPerDistance);
  RegisterFieldProperty("SlashStatComponent", "MinForce", &SlashStatComponent::minForce);
  RegisterFieldProperty("SlashStatComponent", "ForcePerDmg", &SlashStatComponent::forcePerDmg);
  RegisterFieldProperty("SlashStatComponent", "LungeForce", &SlashStatComponent::lungeForce);
  RegisterFieldProperty("SlashStatComponent", "KnockBackForce", &SlashStatComponent::knockBackForce);
  return 0;
}

namespace {
const int registered = RegisterSlashStatComponentProperties();
}

#include "gameplay/BaseStatComponent.h"

#include "engine/PropertyRegistration.h"

BaseStatComponent::~BaseStatComponent() = default;

int RegisterBaseStatComponentProperties() {
  RegisterFieldProperty("BaseStatComponent", "Hitpoint", &BaseStatComponent::hitpoint);
  RegisterFieldProperty("BaseStatComponent", "Energy", &BaseStatComponent::energy);
  RegisterFieldProperty("BaseStatComponent", "EnergyRecoveryRate", &BaseStatComponent::energyRecoveryRate);
  RegisterFieldProperty("BaseStatComponent", "MoveSpeed", &BaseStatComponent::moveSpeed);
  RegisterFieldProperty("BaseStatComponent", "Damage", &BaseStatComponent::damage);
  RegisterFieldProperty("BaseStatComponent", "JumpSpeed", &BaseStatComponent::jumpSpeed);
  RegisterFieldProperty("BaseStatComponent", "PlaySoundOnDeath", &BaseStatComponent::playSoundOnDeath);
  RegisterFieldProperty("BaseStatComponent", "OnDeathSoundFile", &BaseStatComponent::onDeathSoundFile);
  return 0;
}

namespace {
const int registered = RegisterBaseStatComponentProperties();
}

#include "gameplay/BaseStatComponent.h"

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/PropertyRegistration.h"

BaseStatComponent::~BaseStatComponent() = default;

void BaseStatComponent::Initialize() { maxHitpoint = hitpoint; }

void BaseStatComponent::TakeDamage(int amount) {
  if (hitpoint <= 0) return;
  hitpoint -= amount;
  if (hitpoint > 0) return;
  if (playSoundOnDeath) AudioManager::Instance().PlaySound(onDeathSoundFile, 1.0f);
  if (GameObject* object = GetOwner()) object->PostEvent(EVENT_DEATH, true);
}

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

/*
 * Holds an object's health, energy and other stats, and shows hits and heals as a blinking tint.
 * TakeDamage only lowers the health and announces death; OnHit starts the blink and, when no
 * health is left, the death animation, so the damage has to be applied before it. Both OnHit and
 * Heal choose a colour through `tintKey` and restart one shared timer, whose ticks flip `blinkOn`
 * and repaint every sprite of the object.
 */
#include "gameplay/BaseStatComponent.h"

#include <cmath>
#include <limits>

#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsCom.h"
#include "render/Animation.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"

namespace {
constexpr float kDeathSoundVolume = 0.5f;
constexpr float kTintStrength = 0.5f;

// Toward zero; out-of-range or non-numbers saturate instead of being undefined.
int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // This is the largest float below 2^31; the next one up no longer fits an int. The lower bound,
  // -2^31, fits exactly.
  if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}
}  // namespace

BaseStatComponent::BaseStatComponent() {
  // Key 0, red, marks a hit and key 1, green, a heal.
  tintColours[0] = Vector3D(1.0f, 0.0f, 0.0f);
  tintColours[1] = Vector3D(0.0f, 1.0f, 0.0f);
  tintColours[2] = Vector3D(0.0f, 0.0f, 1.0f);
  blinkTimer = TimerManager::Instance().AddTimer<BaseStatComponent>(this, &BaseStatComponent::OnBlinkTick, 0.1f, 10);
}

BaseStatComponent::~BaseStatComponent() {
  // A component deleted on its own (not through its object) must not leave
  // its timer calling into it.
  TimerManager::Instance().RemoveOwner(dynamic_cast<const void*>(this));
}

void BaseStatComponent::Shutdown() {
  if (blinkTimer) blinkTimer->Stop();
}

void BaseStatComponent::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  // The loaded values serve as the maxima. With Hitpoint 100 and Energy 50 the object starts at
  // 100 of 100 health and 0 of 50 energy.
  maxHitpoint = hitpoint;
  maxEnergy = energy;
  energy = 0;
}

void BaseStatComponent::TakeDamage(int amount) {
  // Damage to a dead object is ignored, so the sound and the death event come once per death.
  // Health may end below zero: 20 less 30 leaves -10.
  if (hitpoint <= 0) return;
  hitpoint -= amount;
  if (hitpoint > 0) return;
  if (playSoundOnDeath) AudioManager::Instance().PlaySound(onDeathSoundFile, kDeathSoundVolume);
  if (GameObject* object = GetOwner()) object->PostEvent(EVENT_DEATH, true);
}

void BaseStatComponent::RestartBlink() {
  if (blinkTimer) {
    blinkTimer->Stop();
    blinkTimer->Start();
  }
  // The flag is flipped, not set, and painted at once, so callers must choose `tintKey`
  // beforehand.
  blinkOn = !blinkOn;
  if (hitpoint <= 0) blinkOn = false;
  ApplyTint();
}

void BaseStatComponent::OnHit() {
  tintKey = 0;
  RestartBlink();
  GameObject* object = GetOwner();
  auto* sprite = object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
  if (!sprite || hitpoint > 0) return;
  sprite->Play("dead", false, true);
  // The player is left out, so its object is neither hidden nor destroyed when the animation ends.
  if (Animation* dead = sprite->FindAnimation("dead"); dead && object->tag != ObjectTag::Player) {
    dead->onEnd = [this] { OnDeadAnimationEnd(); };
  }
  if (blinkTimer) blinkTimer->Stop();
  blinkOn = false;
  ApplyTint();
  // Clearing acceleration and force along with the velocity keeps leftover motion from carrying
  // the body on while it plays dead.
  if (auto* body = object->GetComponent<PhysicsCom>()) {
    body->velocity = Vector2D();
    body->acceleration = Vector2D();
    body->force = Vector2D();
  }
}

void BaseStatComponent::Heal(int amount) {
  hitpoint += amount;
  // Healing stops at the maximum: 90 plus 30 with a maximum of 100 gives 100.
  if (hitpoint > maxHitpoint) hitpoint = maxHitpoint;
  tintKey = 1;
  RestartBlink();
}

void BaseStatComponent::OnBlinkTick() {
  blinkOn = !blinkOn;
  if (hitpoint <= 0) blinkOn = false;
  ApplyTint();
}

void BaseStatComponent::ApplyTint() {
  GameObject* object = GetOwner();
  if (!object) return;
  for (SpriteComponent* sprite : object->GetSpriteComponents()) {
    // Once the timer has finished the tint goes off, whichever way the last flip left it.
    if (blinkTimer && blinkTimer->finished) blinkOn = false;
    sprite->tint = tintColours[tintKey];  // an unknown key reads as black
    sprite->tintAmount = blinkOn ? kTintStrength : 0.0f;
  }
}

void BaseStatComponent::OnDeadAnimationEnd() {
  GameObject* object = GetOwner();
  if (!object) return;
  // Hidden first, so that nothing of the object shows while it waits in the cleanup queue.
  for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->visible = false;
  CleanupSystem::Instance().Destroy(object);
}

int RegisterBaseStatComponentProperties() {
  using T = BaseStatComponent;
  RegisterFieldProperty("BaseStatComponent", "Hitpoint", &T::hitpoint);
  RegisterFieldProperty("BaseStatComponent", "Energy", &T::energy);
  RegisterFieldProperty("BaseStatComponent", "EnergyRecoveryRate", &T::energyRecoveryRate);
  // A float in the data, kept as a whole number (truncated toward zero).
  RegisterProperty<T>(
      "BaseStatComponent", PROPERTY_FLOAT, "MoveSpeed",
      [](T& s) { return ToString<float>(static_cast<float>(s.moveSpeed)); },
      [](T& s, const std::string& text) { s.moveSpeed = TruncateToInt(FromString<float>(text)); });
  RegisterFieldProperty("BaseStatComponent", "Damage", &T::damage);
  RegisterFieldProperty("BaseStatComponent", "JumpSpeed", &T::jumpSpeed);
  RegisterFieldProperty("BaseStatComponent", "PlaySoundOnDeath", &T::playSoundOnDeath);
  RegisterFieldProperty("BaseStatComponent", "OnDeathSoundFile", &T::onDeathSoundFile);
  return 0;
}

namespace {
// Initialising this constant runs the registration at start-up without an explicit call; the
// function returns a value only to make that possible.
const int registered = RegisterBaseStatComponentProperties();
}

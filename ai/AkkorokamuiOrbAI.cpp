/*
 * Handles an orb's burst and its damage to the player as two separate matters. Explode stops the
 * orb, plays its burst and fades it before destruction, while Update holds it still. OnCollide
 * deals the damage and keeps its own latch, hitPlayer, so neither flag affects the other.
 */
#include "ai/AkkorokamuiOrbAI.h"

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/ComplexSpriteComponent.h"
#include "render/SpherePS.h"

namespace {
constexpr int kOrbDamage = 2;
constexpr float kFadeTime = 0.5f;
}  // namespace

AkkorokamuiOrbAI::~AkkorokamuiOrbAI() = default;

void AkkorokamuiOrbAI::Initialize() {
  AIManager::Instance().Add(this);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void AkkorokamuiOrbAI::Update(float) {
  if (!exploded || !owner) return;
  // Explode already zeroes the velocity; repeating it on each update cancels motion the body picks
  // up during the fade.
  if (auto* body = owner->GetComponent<PhysicsCom>()) body->velocity = Vector2D();
}

void AkkorokamuiOrbAI::Explode() {
  if (exploded || !owner) return;
  SpriteComponent* sprite = nullptr;
  if (auto* complex = owner->GetComponent<ComplexSpriteComponent>()) {
    complex->PlayAnimation("explode", false);
    sprite = complex;
  } else if (auto* animated = owner->GetComponent<AnimationSpriteCom>()) {
    animated->Play("explode", false, true);
    sprite = animated;
  }
  if (auto* burst = owner->GetComponent<SpherePS>()) burst->Play();
  if (auto* body = owner->GetComponent<PhysicsCom>()) body->velocity = Vector2D();
  GameObject* object = owner;
  // The fade takes alpha to 0 over 0.5 seconds and its end destroys the orb; without a sprite
  // there is nothing to fade, so the orb goes at once.
  if (sprite) {
    TweenSystem::Instance().AddTween<float>(sprite, &sprite->alpha, EaseLinear,
                                            [object] { CleanupSystem::Instance().Destroy(object); }, 0.0f, kFadeTime);
  } else {
    CleanupSystem::Instance().Destroy(object);
  }
  exploded = true;
  AudioManager::Instance().PlaySound("Resources/Audio/ORBLANDING.wav", 0.2f);
}

void AkkorokamuiOrbAI::OnCollide(GameObject* other) {
  if (hitPlayer || !other || !owner) return;
  if (other->tag != ObjectTag::Player || !other->GetComponent<BaseStatComponent>()) return;
  // The source x is cut to a whole number, so 412.7 is passed as 412.
  if (auto* move = other->GetComponent<PlayerMoveBehaviour>())
    move->TakeDamage(kOrbDamage, static_cast<float>(static_cast<int>(owner->GetPosition().x)));
  // Set even when the player had no movement behaviour to take the damage.
  hitPlayer = true;
}

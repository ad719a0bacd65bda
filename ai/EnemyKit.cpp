/*
 * Stateless helpers that enemy controllers call to spawn effects, read and set component values,
 * and carry out a death. Helpers given an object look up the component they need on each call, and
 * a null object or absent component makes them do nothing or return a neutral value, so callers
 * need no checks of their own. Effects are created hidden and shown later by PlaySplash,
 * PlaySplatter or ShowSprite. FallDead chains the smaller death helpers into one sequence.
 */
#include "ai/EnemyKit.h"

#include <cmath>
#include <limits>

#include "engine/AIComponent.h"
#include "engine/CleanupSystem.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Logger.h"
#include "flow/ScoreManager.h"
#include "gameplay/ArrowBehaviour.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/FireBallBehaviour.h"
#include "gameplay/LootManager.h"
#include "gameplay/ObstacleTakeHitBehaviour.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/TakeHitDirectionBehaviour.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraEvent.h"
#include "render/CameraManager.h"
#include "render/ConePS.h"
#include "render/ParticleSystem.h"
#include "render/SpriteComponent.h"

GameObject* EnemyKit::Spawn(const std::string& prefab) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
  if (!object) {
    KB_LOG(LOG_ERROR, "Enemy: \"" << prefab << "\" could not be made");
    return nullptr;
  }
  // Components are initialised before the caller gets the object, so whatever the caller sets on
  // it, such as its position, comes after that step.
  object->InitializeComponents();
  return object;
}

GameObject* EnemyKit::CreateStunEffect() {
  GameObject* effect = Spawn(kStunEffect);
  ShowSprite(effect, false);
  return effect;
}

GameObject* EnemyKit::CreateSplashEffect() {
  GameObject* effect = Spawn(kSplashEffect);
  if (!effect) return nullptr;
  if (auto* sprite = effect->GetComponent<AnimationSpriteCom>()) {
    sprite->visible = false;
    if (Animation* splash = sprite->FindAnimation("splash")) {
      // Hiding rather than destroying keeps the effect usable for later PlaySplash calls.
      splash->onEnd = [sprite]() { sprite->visible = false; };
    }
  }
  return effect;
}

void EnemyKit::PlaySplash(GameObject* splashEffect, const Vector2D& at) {
  if (!splashEffect) return;
  splashEffect->SetPosition(at);
  if (auto* sprite = splashEffect->GetComponent<AnimationSpriteCom>()) {
    sprite->visible = true;
    sprite->Play("splash", false, true);
  }
}

GameObject* EnemyKit::CreateDeathEffect() {
  GameObject* effect = Spawn(kDeathEffect);
  if (!effect) return nullptr;
  if (auto* sprite = effect->GetComponent<AnimationSpriteCom>()) {
    sprite->visible = false;
    if (Animation* splatter = sprite->FindAnimation("splatter")) {
      // Unlike the splash, this effect is gone after one play, so a pointer kept to it must not be
      // used once "splatter" has ended. Without that animation no callback is set and the effect
      // stays.
      splatter->onEnd = [effect]() { CleanupSystem::Instance().Destroy(effect); };
    }
  }
  return effect;
}

bool EnemyKit::IsDead(const GameObject* owner) {
  const auto* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr;
  return stats && stats->hitpoint <= 0;
}

void EnemyKit::SetInvulnerable(GameObject* owner, bool on) {
  if (auto* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr) stats->invulnerable = on;
}

void EnemyKit::OnHit(GameObject* owner) {
  if (auto* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr) stats->OnHit();
}

float EnemyKit::MoveSpeed(const GameObject* owner) {
  // The fraction is dropped toward zero: 120.9 gives 120, and 0.8 gives 0.
  const auto* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr;
  // Held as a whole number.
  return stats ? static_cast<float>(static_cast<int>(stats->moveSpeed)) : 0.0f;
}

int EnemyKit::Damage(const GameObject* owner) {
  const auto* stats = owner ? owner->GetComponent<BaseStatComponent>() : nullptr;
  return stats ? stats->damage : 0;
}

void EnemyKit::SetVelocity(GameObject* owner, const Vector2D& velocity) {
  if (auto* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr) body->velocity = velocity;
}

void EnemyKit::SetVelocityX(GameObject* owner, float x) {
  // Leaves y as it is, so a horizontal change does not disturb a rise or fall.
  if (auto* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr) body->velocity.x = x;
}

Vector2D EnemyKit::Velocity(const GameObject* owner) {
  const auto* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr;
  return body ? body->velocity : Vector2D();
}

void EnemyKit::EnablePhysics(GameObject* owner, bool on) {
  // Only the flag changes here; the velocity is not cleared, so a pause need not save and restore
  // it.
  if (auto* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr) body->enabled = on;
}

SpriteComponent* EnemyKit::FirstSprite(const GameObject* object) {
  if (!object) return nullptr;
  if (auto* plain = object->GetComponent<SpriteComponent>()) return plain;
  const std::vector<SpriteComponent*> sprites = object->GetSpriteComponents();
  return sprites.empty() ? nullptr : sprites.front();
}

void EnemyKit::ShowSprite(GameObject* effect, bool visible) {
  if (SpriteComponent* sprite = FirstSprite(effect)) sprite->visible = visible;
}

void EnemyKit::MoveTo(GameObject* effect, const Vector2D& at) {
  if (effect) effect->SetPosition(at);
}

void EnemyKit::StartDeathBurst(GameObject* owner) {
  if (auto* burst = owner ? owner->GetComponent<ConePS>() : nullptr) burst->Play();
}

void EnemyKit::PlaySplatter(GameObject* deathEffect, const Vector2D& at) {
  if (!deathEffect) return;
  MoveTo(deathEffect, at);
  if (auto* sprite = deathEffect->GetComponent<AnimationSpriteCom>()) {
    sprite->visible = true;
    sprite->Play("splatter", false, true);
  }
}

void EnemyKit::DropOrb(const Vector2D& at) { LootManager::Instance().TryDropOrb(at); }

void EnemyKit::NotifyCamera(const AIComponent& dying) {
  if (!dying.ambushMember) return;
  auto& events = CameraManager::Instance().events;
  // Only the front event is credited; an empty list or a null entry is skipped.
  if (!events.empty() && events.front()) events.front()->CountKill();
}

void EnemyKit::CountKill() { ++ScoreManager::Instance().kills; }

// Call it once per death: each call adds a kill and, with dropOrb, another try for an orb. The
// camera count applies to ambush members alone, while CountKill raises the score's kills for any
// enemy.
void EnemyKit::FallDead(const AIComponent& dying, GameObject* stunEffect, GameObject* deathEffect, const Vector2D& at,
                        bool dropOrb) {
  OnHit(dying.GetOwner());
  ShowSprite(stunEffect, false);
  PlaySplatter(deathEffect, at);
  if (dropOrb) DropOrb(at);
  NotifyCamera(dying);
  CountKill();
}

void EnemyKit::SetFocusEffect(GameObject* owner, bool on) {
  if (!owner) return;
  const std::vector<ParticleSystem*> systems = owner->GetParticleSystems();
  // Index 1 is the second system, so an owner with one system or none is left alone.
  if (systems.size() < 2 || !systems[1]) return;
  if (on) {
    systems[1]->Play();
  } else {
    systems[1]->Stop();
  }
}

void EnemyKit::SyncTakeHitFacing(GameObject* owner, bool flipped) {
  if (auto* takeHit = owner ? owner->GetComponent<TakeHitDirectionBehaviour>() : nullptr) {
    takeHit->SetFlipped(flipped);
  }
}

void EnemyKit::HurtPlayer(GameObject* player, int damage, float sourceX) {
  if (auto* move = player ? player->GetComponent<PlayerMoveBehaviour>() : nullptr) move->TakeDamage(damage, sourceX);
}

// Skips the square root, so compare the result with a squared range: (0, 0) and (3, 4) give 25,
// which lies within a range of 6 because 6 * 6 is 36.
float EnemyKit::DistanceSquared(const Vector2D& a, const Vector2D& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

int EnemyKit::Truncate(float value) {
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  // Casting a float outside the int range is undefined, so both ends are clamped first: 3e9 gives
  // 2147483647 and -3e9 gives -2147483648, while 7.9 gives 7 and -7.9 gives -7.
  if (value >= kLimit) return std::numeric_limits<int>::max();
  if (value <= -kLimit) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

void EnemyKit::SetArrowDamage(GameObject* arrow, int damage) {
  if (auto* behaviour = arrow ? arrow->GetComponent<ArrowBehaviour>() : nullptr) behaviour->damage = damage;
}

void EnemyKit::SetFireBallDamage(GameObject* fireball, int damage) {
  if (auto* behaviour = fireball ? fireball->GetComponent<FireBallBehaviour>() : nullptr) {
    behaviour->damage = damage;
  }
}

bool EnemyKit::HitStopRunning(const GameObject* owner) {
  const auto* behaviour = owner ? owner->GetComponent<ObstacleTakeHitBehaviour>() : nullptr;
  // The timer pointer is tested before use; no behaviour or no timer counts as not running.
  return behaviour && behaviour->hitStopTimer && behaviour->hitStopTimer->IsRunning();
}

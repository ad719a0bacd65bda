/*
 * Moves a projectile through one life with several possible endings: a collision, contact with a
 * tile, or leaving its range. Both kinds of contact arrive through handlers that Initialize
 * installs, while Update turns the object and checks the range each frame. All the endings share
 * `spent`, which the first to happen sets, so a later contact or frame cannot start a second one.
 * A tile hit leaves the object alive until its "dead" animation ends; a collision destroys it
 * directly.
 */
#include "gameplay/FireBallBehaviour.h"

#include <cmath>

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/Global.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/Projectile.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/ConePS.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kArtAngle = 135.0f;  // the art points up-left
constexpr float kMaxHeight = 800.0f;
constexpr int kMaxDistance = 1000;

}  // namespace

FireBallBehaviour::~FireBallBehaviour() = default;

void FireBallBehaviour::Initialize() {
  AIManager::Instance().Add(this);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
  eventHandlers[EVENT_TILE_CONTACT] = [this] { OnTileHit(); };
  if (!owner) return;
  if (auto* sprite = owner->GetComponent<AnimationSpriteCom>()) {
    if (Animation* dead = sprite->FindAnimation("dead")) {
      // OnTileHit only has to play "dead": this callback, set up once here, then removes the
      // object.
      GameObject* self = owner;
      dead->onEnd = [self] { CleanupSystem::Instance().Destroy(self); };
    }
  }
}

void FireBallBehaviour::Update(float dt) {
  if (!owner) return;
  auto* physics = owner->GetComponent<PhysicsCom>();
  // This stands before the early return so that physics is switched back on in the first frame
  // after slowed time; further down, it would stay off.
  if (physics) physics->enabled = !Global::slowDownTime;
  if (Global::slowDownTime || spent || !physics) return;

  const Vector2D v = physics->velocity;
  // atan2 measures from the +x axis in radians, so flight straight along +x gives 0 + 135 = 135
  // degrees.
  owner->SetAngle(std::atan2(v.y, v.x) * 180.0f / kPi + kArtAngle);
  travelledX = static_cast<int>(v.x * dt + static_cast<float>(travelledX));

  // Height is measured from the world's origin, in both directions, but horizontal distance from
  // where the flight began.
  if (std::fabs(owner->GetPosition().y) > kMaxHeight || std::abs(travelledX) > kMaxDistance) {
    spent = true;
    projectile::FadeOutAndDestroy(owner, owner->GetComponent<AnimationSpriteCom>());
  }
}

void FireBallBehaviour::OnCollide(GameObject* other) {
  // Whatever was hit, the flight ends here; the damage is dealt before the owner is queued for
  // removal.
  if (spent) return;
  projectile::HurtPlayerOnContact(owner, other, damage);
  spent = true;
  CleanupSystem::Instance().Destroy(owner);
}

void FireBallBehaviour::OnTileHit() {
  if (spent || !owner) return;
  spent = true;
  if (auto* physics = owner->GetComponent<PhysicsCom>()) physics->velocity = Vector2D(0.0f, 0.0f);
  if (auto* sprite = owner->GetComponent<AnimationSpriteCom>()) {
    sprite->Play("dead", false, true);
  } else {
    CleanupSystem::Instance().Destroy(owner);  // nothing would end the burst
  }
  if (auto* burst = owner->GetComponent<ConePS>()) burst->Play();
  // With nothing left to collide with, the burst hurts nobody while it plays.
  if (auto* collider = owner->GetComponent<ColliderComponent>()) collider->SetCollideWith({});
  // Update no longer turns a spent fireball, so this angle holds for the whole burst.
  owner->SetAngle(0.0f);
  AudioManager::Instance().PlaySound("Resources/Audio/ONMORAKIFIREKABOOM.wav", 0.3f);
}

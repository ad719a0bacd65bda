/*
 * Steers a projectile from its physics velocity and ends it in one of three ways: contact with an
 * object, contact with a tile, or leaving its range. Initialize hooks up the two contact handlers,
 * while Update checks the range. All three endings share `spent`, so whichever comes first shuts
 * out the others.
 */
#include "gameplay/ArrowBehaviour.h"

#include <cmath>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/Global.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/Projectile.h"
#include "physics/PhysicsCom.h"
#include "render/SpriteComponent.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kMaxHeight = 800.0f;
constexpr int kMaxDistance = 1000;


// The plain sprite the prefab draws with; any sprite kind when it has none.
SpriteComponent* DrawnSprite(const GameObject* object) {
  if (auto* sprite = object->GetComponent<SpriteComponent>()) return sprite;
  const auto sprites = object->GetSpriteComponents();
  return sprites.empty() ? nullptr : sprites.front();
}
}  // namespace

ArrowBehaviour::~ArrowBehaviour() = default;

void ArrowBehaviour::Initialize() {
  AIManager::Instance().Add(this);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
  eventHandlers[EVENT_TILE_CONTACT] = [this] { OnTileHit(); };
}

void ArrowBehaviour::Update(float dt) {
  if (!owner) return;
  auto* physics = owner->GetComponent<PhysicsCom>();
  if (physics) physics->enabled = !Global::slowDownTime;
  // Unlike the fireball, a spent arrow goes on facing its flight.
  if (Global::slowDownTime || !physics) return;

  const Vector2D v = physics->velocity;
  // The angle is in degrees: a velocity of (0, 100) gives 90 and (-100, 0) gives 180.
  owner->SetAngle(std::atan2(v.y, v.x) * 180.0f / kPi);
  // The cast drops the fraction each frame: at 100 units a second and 0.016 s frames, 1.6 becomes
  // 1, then 2.6 becomes 2.
  travelledX = static_cast<int>(v.x * dt + static_cast<float>(travelledX));

  // Height is measured from the world's origin, but x from where the flight began. Setting `spent`
  // here also keeps a fading arrow from hurting the player.
  if ((std::fabs(owner->GetPosition().y) > kMaxHeight || std::abs(travelledX) > kMaxDistance) && !spent) {
    spent = true;
    projectile::FadeOutAndDestroy(owner, DrawnSprite(owner));
  }
}

void ArrowBehaviour::OnCollide(GameObject* other) {
  if (spent) return;
  projectile::HurtPlayerOnContact(owner, other, damage);
  spent = true;
  CleanupSystem::Instance().Destroy(owner);
}

void ArrowBehaviour::OnTileHit() {
  if (spent) return;
  spent = true;
  CleanupSystem::Instance().Destroy(owner);
}

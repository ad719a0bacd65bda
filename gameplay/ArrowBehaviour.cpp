#include "gameplay/ArrowBehaviour.h"

#include <cmath>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/PhysicsCom.h"
#include "render/SpriteComponent.h"

namespace {
constexpr int32_t kCollisionMessage = 0;
constexpr int32_t kTileEvent = 2;
constexpr float kPi = 3.1415927f;
constexpr float kMaxHeight = 800.0f;
constexpr int kMaxDistance = 1000;
constexpr float kFadeTime = 0.7f;
constexpr int32_t kPlayerTag = 2;

// The player is hurt from the projectile's x, so her splatter flies away from it.
void HurtPlayerOnContact(const GameObject* projectile, GameObject* other, int damage) {
  if (!projectile || !other || other->tag != kPlayerTag || !other->GetComponent<BaseStatComponent>()) return;
  if (auto* move = other->GetComponent<PlayerMoveBehaviour>()) {
    move->TakeDamage(damage, static_cast<float>(static_cast<int>(projectile->GetPosition().x)));
  }
}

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
  messageHandlers[kCollisionMessage] = [this](GameObject* other) { OnCollide(other); };
  eventHandlers[kTileEvent] = [this] { OnTileHit(); };
}

void ArrowBehaviour::Update(float dt) {
  if (!owner) return;
  auto* physics = owner->GetComponent<PhysicsCom>();
  if (physics) physics->enabled = !Global::slowDownTime;
  // Unlike the fireball, a spent arrow goes on facing its flight.
  if (Global::slowDownTime || !physics) return;

  const Vector2D v = physics->velocity;
  owner->SetAngle(std::atan2(v.y, v.x) * 180.0f / kPi);
  travelledX = static_cast<int>(v.x * dt + static_cast<float>(travelledX));

  if ((std::fabs(owner->GetPosition().y) > kMaxHeight || std::abs(travelledX) > kMaxDistance) && !spent) {
    spent = true;
    GameObject* self = owner;
    SpriteComponent* sprite = DrawnSprite(owner);
    if (!sprite) {
      CleanupSystem::Instance().Destroy(self);
      return;
    }
    TweenSystem::Instance().AddTween<float>(
        &sprite->alpha, EaseLinear, [self] { CleanupSystem::Instance().Destroy(self); }, 0.0f, kFadeTime);
  }
}

void ArrowBehaviour::OnCollide(GameObject* other) {
  if (spent) return;
  HurtPlayerOnContact(owner, other, damage);
  spent = true;
  CleanupSystem::Instance().Destroy(owner);
}

void ArrowBehaviour::OnTileHit() {
  if (spent) return;
  spent = true;
  CleanupSystem::Instance().Destroy(owner);
}

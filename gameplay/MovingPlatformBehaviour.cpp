/*
 * Drives a platform by contact: each collision with a player standing on top sets the velocity and
 * places the rider, while Update stops the platform near the camera's limit or in focus mode and
 * drags its two parts along. `riderOffset` links one contact to the next, keeping the rider at the
 * same spot on the moving platform. The listener for the AI pause is added at construction and
 * removed by its id in the destructor, because its callback holds this object's pointer.
 */
#include "gameplay/MovingPlatformBehaviour.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/AIManager.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "engine/TypedEvent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicsCom.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"

namespace {
// Both distances are counted back from the camera's maxX, the first for the platform and the
// second for the rider.
constexpr float kStopBeforeLimit = 256.0f;
constexpr float kRiderBeforeLimit = 100.0f;
const char* const kFrontPrefab = "prefab/moving_platform_front.json";
const char* const kBackPrefab = "prefab/moving_platform_back.json";

GameObject* CreatePart(const char* prefab) {
  GameObject* part = GameObjectFactory::Instance().CreatePrefab(prefab);
  if (part) part->InitializeComponents();  // a missing prefab is reported by the factory
  return part;
}

void PlaySprite(GameObject* object, const char* name) {
  if (auto* sprite = object->GetComponent<ComplexSpriteComponent>()) sprite->PlayAnimation(name, false);
}

void FollowPlatform(GameObject* part, const Vector2D& at) {
  // A part whose prefab could not be made stays null, and the platform runs without it.
  if (!part) return;
  part->SetPositionX(at.x);
  part->SetPositionY(at.y);
}
}  // namespace

MovingPlatformBehaviour::MovingPlatformBehaviour() : riderOffset(std::numeric_limits<float>::infinity()) {
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
  listenerId = EventDispatcher::Instance().AddListener<bool>([this](const bool& running) { OnAIPause(running); },
                                                             TypedEvent::AIPause);
}

MovingPlatformBehaviour::~MovingPlatformBehaviour() { EventDispatcher::Instance().RemoveListener<bool>(listenerId); }

// The parts are made here rather than when the component is constructed, so
// that merely reading a platform prefab puts nothing into the world.
void MovingPlatformBehaviour::Initialize() {
  // The null checks keep a second Initialize from making another pair of parts.
  if (!frontPart) frontPart = CreatePart(kFrontPrefab);
  if (!backPart) backPart = CreatePart(kBackPrefab);
  AIManager::Instance().Add(this);
}

void MovingPlatformBehaviour::Update(float) {
  if (!owner) return;
  const float limit = CameraManager::Instance().maxX;
  const Vector2D at = owner->GetPosition();
  // With a limit of 2000 the platform halts beyond x = 1744. In focus mode it is stopped anew each
  // frame, and afterwards it is the next contact from a rider on top that sets it moving, not this
  // method.
  if (at.x > limit - kStopBeforeLimit || Global::slowDownTime) {
    if (auto* physics = owner->GetComponent<PhysicsCom>()) physics->velocity = Vector2D(0.0f, 0.0f);
    PlaySprite(owner, "idle");
  }
  FollowPlatform(frontPart, at);
  FollowPlatform(backPart, at);
}

void MovingPlatformBehaviour::OnCollide(GameObject* other) {
  if (!owner || !other) return;
  auto* physics = owner->GetComponent<PhysicsCom>();
  if (other->tag != ObjectTag::Player) {
    // The stop lasts until a rider's next contact sets the velocity again.
    if (physics) physics->velocity = Vector2D(0.0f, 0.0f);
    return;
  }

  // Only a rider on top counts, not a touch from the side or below.
  auto* collider = owner->GetComponent<ColliderComponent>();
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  if (!box || !(box->contactSides & SIDE_TOP)) return;

  if (auto* move = other->GetComponent<PlayerMoveBehaviour>()) move->onPlatform = true;

  const float limit = CameraManager::Instance().maxX;
  const float platformX = owner->GetPosition().x;
  const float playerX = other->GetPosition().x;
  auto* playerPhysics = other->GetComponent<PhysicsCom>();
  // Infinity marks that no offset has been taken yet; without this first measurement a rider who
  // lands with no horizontal speed would be sent to the far limit.
  if (riderOffset == std::numeric_limits<float>::infinity()) riderOffset = playerX - platformX;
  // A rider walking by herself gets a new offset, otherwise the old one is kept. Standing at 530
  // on a platform at 500 gives 30, so when the platform reaches 504 she is put at 534. Both
  // measurements must precede the SetPositionX below, which uses them.
  if (playerPhysics && playerPhysics->velocity.x != 0.0f) riderOffset = playerX - platformX;

  const bool pastStop = platformX > limit - kStopBeforeLimit;
  // The speed is set on every contact, and past the stopping point it is set to zero, so that a
  // rider cannot push the platform on against Update.
  if (physics) physics->velocity = Vector2D(pastStop ? 0.0f : static_cast<float>(moveSpeed), 0.0f);
  if (!pastStop) PlaySprite(owner, "row");

  // While carried the rider ignores the tile map; her movement puts it back
  // once she is off.
  if (auto* playerCollider = other->GetComponent<ColliderComponent>()) {
    // The list is a copy: only the collider's mask loses the tile map, and its own list of layers
    // stays whole.
    std::vector<uint32_t> layers = playerCollider->GetCollideWithVector();
    layers.erase(std::remove(layers.begin(), layers.end(), CollisionLayer::TileMap), layers.end());
    playerCollider->collideMask = MakeCollisionMask(layers);
  }
  // With a limit of 2000 the rider gets no further than 1900, even if her offset would put her
  // beyond it.
  other->SetPositionX(std::min(platformX + riderOffset, limit - kRiderBeforeLimit));
}

// The event carries whether the AI runs, so false freezes the platform's physics and true releases
// it.
void MovingPlatformBehaviour::OnAIPause(bool running) {
  if (!owner) return;
  if (auto* physics = owner->GetComponent<PhysicsCom>()) physics->enabled = running;
}

int RegisterMovingPlatformBehaviourProperties() {
  RegisterFieldProperty("MovingPlatformBehaviour", "MoveSpeed", &MovingPlatformBehaviour::moveSpeed);
  return 0;
}

namespace {
const int registered = RegisterMovingPlatformBehaviourProperties();
}

/*
 * Steers its owner straight at `chaseTarget`, with a speed that grows with the square of the time
 * on the chase timer. Touching the player ends the chase: the sprite is hidden, her slash is
 * allowed again and the timer stops. `chasing` gates only that contact; the steering needs just a
 * target.
 */
#include "gameplay/PlayerChaseBehaviour.h"

#include <cmath>

#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

PlayerChaseBehaviour::~PlayerChaseBehaviour() { TimerManager::Instance().RemoveOwner(this); }

void PlayerChaseBehaviour::Initialize() {
  AIManager::Instance().Add(this);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
  chaseTimer = TimerManager::Instance().AddTimer<PlayerChaseBehaviour>(this, 1.0f, 0);
}

void PlayerChaseBehaviour::Update(float) {
  GameObject* self = GetOwner();
  // Without a target, or standing on it, there is no direction to go in.
  if (!self || !chaseTarget) return;
  const float t = chaseTimer ? chaseTimer->total : 0.0f;
  // With a speed of 100 this gives 50 at the start, 150 after one second and 450 after two.
  const float v = (t * t + 0.5f) * speed;
  const Vector2D to = chaseTarget->GetPosition();
  const Vector2D from = self->GetPosition();
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Guards the division below; the negated form also turns away NaN.
  if (!(length > 0.0f)) return;
  // The offset is scaled to length v: (3, 4) with v at 10 gives (6, 8).
  if (auto* body = self->GetComponent<PhysicsCom>()) body->velocity = Vector2D(dx / length * v, dy / length * v);
}

void PlayerChaseBehaviour::OnCollide(GameObject* other) {
  if (!other || other->tag != ObjectTag::Player || !chasing) return;
  if (GameObject* self = GetOwner()) {
    if (auto* sprite = self->GetComponent<AnimationSpriteCom>()) sprite->visible = false;
  }
  if (auto* slash = other->GetComponent<PlayerSlashBehaviour>()) slash->allowed = true;
  chasing = false;
  if (chaseTimer) chaseTimer->Stop();
}

int RegisterPlayerChaseBehaviourProperties() {
  RegisterFieldProperty("PlayerChaseBehaviour", "Speed", &PlayerChaseBehaviour::speed);
  return 0;
}

namespace {
const int registered = RegisterPlayerChaseBehaviourProperties();
}

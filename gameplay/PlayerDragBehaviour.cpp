/*
 * Judges whether a held mouse button may still become a drag, then pulls the target toward the
 * cursor and arms it as thrown on release. The target's physics and collider are off while it is
 * carried, and DragRelease is what turns them on again, so a drag has to end there.
 */
#include "gameplay/PlayerDragBehaviour.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/PropertyRegistration.h"
#include "gameplay/ObjectPossessBehaviour.h"
#include "gameplay/ObjectStunBehaviour.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"

PlayerDragBehaviour::~PlayerDragBehaviour() = default;

void PlayerDragBehaviour::Initialize() { dragTarget = nullptr; }

bool PlayerDragBehaviour::DragUpdate(float dt, Vector2D mouse) {
  // During this first stretch the mouse may stray up to deactivateDistance: with a limit of 10, an
  // offset of (6, 8) is exactly 10 and still passes.
  if (Global::totalTime - pressTime < minMouseDownTime) {
    const Vector2D game = InputManager::Instance().GetMousePosition();
    // Taking off the camera translation gives world coordinates, the space pressPoint is kept in.
    const float dx = game.x - Global::camMatrix.m[3] - pressPoint.x;
    const float dy = game.y - Global::camMatrix.m[7] - pressPoint.y;
    return std::sqrt(dx * dx + dy * dy) <= deactivateDistance;
  }
  if (!dragTarget) return false;
  auto* body = dragTarget->GetComponent<PhysicsCom>();
  auto* collider = dragTarget->GetComponent<ColliderComponent>();
  if (!body || !collider) return false;
  body->enabled = false;
  collider->SetActive(false);
  DragMove(dt, mouse);
  return true;
}

void PlayerDragBehaviour::DragMove(float dt, Vector2D mouse) {
  if (!dragTarget) return;
  if (auto* body = dragTarget->GetComponent<PhysicsCom>()) {
    // Cleared so that nothing built up earlier acts on the body once it is enabled again.
    body->acceleration = Vector2D(0.0f, 0.0f);
    body->force = Vector2D(0.0f, 0.0f);
  }
  const Vector2D p = dragTarget->GetPosition();
  // With dt at 0.02, k is 0.2, so a target at x 100 and a mouse at x 200 give x 120.
  const float k = dt / 0.1f;
  dragTarget->SetPositionX(p.x + (mouse.x - p.x) * k);
  dragTarget->SetPositionY(p.y + (mouse.y - p.y) * k);
}

bool PlayerDragBehaviour::DragRelease() {
  if (!dragTarget) return false;
  if (auto* body = dragTarget->GetComponent<PhysicsCom>()) body->enabled = true;
  if (auto* collider = dragTarget->GetComponent<ColliderComponent>()) collider->SetActive(true);
  const Vector2D at = dragTarget->GetPosition();
  // Armed as thrown where it was let go, so it stuns what it hits.
  if (auto* possessed = dragTarget->GetComponent<ObjectPossessBehaviour>()) {
    possessed->throwOrigin = at;
    possessed->thrown = true;
  }
  if (auto* stun = dragTarget->GetComponent<ObjectStunBehaviour>()) {
    stun->releasePos = at;
    stun->thrown = true;
  }
  // Forgotten here, so a second release finds nothing to arm.
  dragTarget = nullptr;
  return false;
}

int RegisterPlayerDragBehaviourProperties() {
  RegisterFieldProperty("PlayerDragBehaviour", "MinMouseDownTime", &PlayerDragBehaviour::minMouseDownTime);
  RegisterFieldProperty("PlayerDragBehaviour", "DeactivateDistance", &PlayerDragBehaviour::deactivateDistance);
  return 0;
}

namespace {
const int registered = RegisterPlayerDragBehaviourProperties();
}

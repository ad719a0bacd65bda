/*
 * Handles a pickup's collisions: a platform stops its fall, and the player's first touch consumes
 * it. Hit points are given immediately, whereas energy is left to PickUpMovementBehaviour when the
 * owner has one. The object is removed through the cleanup queue, at most once per pickup by this
 * code.
 */
#include "gameplay/ObjectPickUpBehaviour.h"

#include <algorithm>

#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "flow/ScoreManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PickUpMovementBehaviour.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/PhysicsCom.h"

ObjectPickUpBehaviour::ObjectPickUpBehaviour() {
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

ObjectPickUpBehaviour::~ObjectPickUpBehaviour() = default;

void ObjectPickUpBehaviour::OnCollide(GameObject* other) {
  GameObject* self = GetOwner();
  if (!self || !other) return;
  // A dropped pickup stops where it lands.
  if (other->tag == ObjectTag::Platform) {
    if (auto* body = self->GetComponent<PhysicsCom>()) body->velocity = Vector2D();
  }
  if (other->tag != ObjectTag::Player || taken) return;
  auto* stats = other->GetComponent<BaseStatComponent>();
  // Set before anything is given, because the object may go on touching the player while its orbs
  // fly or its removal is pending.
  taken = true;
  // Remembers that the healing branch has already queued the removal, so a pickup giving both hit
  // points and energy is not queued twice.
  bool queued = false;
  if (healHP != 0) {
    if (stats) stats->Heal(healHP);
    if (auto* move = other->GetComponent<PlayerMoveBehaviour>()) move->Heal(healHP);
    AudioManager::Instance().PlaySound("Resources/Audio/HEALTHPICKUP.wav", 0.5f);
    CleanupSystem::Instance().Destroy(self);
    queued = true;
  }
  // A pickup without energy is finished here and does not add to the score's count.
  if (healEnergy == 0) return;
  if (auto* flight = self->GetComponent<PickUpMovementBehaviour>()) {
    flight->StartPickUp();  // the energy comes when the orbs arrive
  } else {
    // The sum is capped: 90 energy plus 20 with a maximum of 100 gives 100.
    if (stats) stats->energy = std::min(stats->energy + healEnergy, stats->maxEnergy);
    if (!queued) CleanupSystem::Instance().Destroy(self);
  }
  ScoreManager::Instance().pickups += 1;
}

int RegisterObjectPickUpBehaviourProperties() {
  RegisterFieldProperty("ObjectPickUpBehaviour", "HealHP", &ObjectPickUpBehaviour::healHP);
  RegisterFieldProperty("ObjectPickUpBehaviour", "HealEnergy", &ObjectPickUpBehaviour::healEnergy);
  return 0;
}

namespace {
const int registered = RegisterObjectPickUpBehaviourProperties();
}

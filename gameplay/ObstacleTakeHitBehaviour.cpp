/*
 * Plays one of three slash sounds when a player's slash collides with the owner, and takes no hit
 * points for it. Deserialize binds the collision handler, so the component is deaf to slashes
 * until its data has been read. The constructor also makes a 0.3 second timer whose end stops the
 * owner's motion and puts its sprite back to idle.
 */
#include "gameplay/ObstacleTakeHitBehaviour.h"

#include <string>

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "engine/Random.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

ObstacleTakeHitBehaviour::ObstacleTakeHitBehaviour() {
  hitStopTimer = TimerManager::Instance().AddTimer<ObstacleTakeHitBehaviour>(
      this, &ObstacleTakeHitBehaviour::OnHitStopEnd, 0.3f, 1);
}

ObstacleTakeHitBehaviour::~ObstacleTakeHitBehaviour() {
  // The timer holds a pointer to this component and one of its methods, so it must go before the
  // component does.
  TimerManager::Instance().RemoveOwner(dynamic_cast<const void*>(this));
}

void ObstacleTakeHitBehaviour::Shutdown() {
  if (hitStopTimer) hitStopTimer->Stop();
}

void ObstacleTakeHitBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void ObstacleTakeHitBehaviour::OnCollide(GameObject* other) {
  if (!other || other->tag != ObjectTag::PlayerSlash) return;
  // The remainder is 0 to 2, so a roll of 5 gives 2 + 1 and plays SLASH_03.wav.
  AudioManager::Instance().PlaySound("Resources/Audio/SLASH_0" + std::to_string(GameRand() % 3 + 1) + ".wav", 0.2f);
}

void ObstacleTakeHitBehaviour::OnHitStopEnd() {
  GameObject* self = GetOwner();
  if (!self) return;
  if (auto* body = self->GetComponent<PhysicsCom>()) body->velocity = Vector2D();
  if (auto* sprite = self->GetComponent<AnimationSpriteCom>()) sprite->Play("idle", false, true);
}

int RegisterObstacleTakeHitBehaviourProperties() {
  RegisterFieldProperty("ObstacleTakeHitBehaviour", "CanStun", &ObstacleTakeHitBehaviour::canStun);
  RegisterFieldProperty("ObstacleTakeHitBehaviour", "CanLunge", &ObstacleTakeHitBehaviour::canLunge);
  RegisterFieldProperty("ObstacleTakeHitBehaviour", "CanKnockBack", &ObstacleTakeHitBehaviour::canKnockBack);
  return 0;
}

namespace {
const int registered = RegisterObstacleTakeHitBehaviourProperties();
}

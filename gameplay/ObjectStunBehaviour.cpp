/*
 * Each frame, a thrown object scans the circle around itself and puts any living Wanyudo, Zuijin
 * or Onmoraki AI it finds on the enemies there into the stunned state. The release that sets
 * `thrown` comes from outside; the first platform contact clears it. If an enemy was in reach
 * before that, the landing also costs the object all its remaining hit points.
 */
#include "gameplay/ObjectStunBehaviour.h"

#include "ai/OnmorakiAI.h"
#include "ai/WanyudoAI.h"
#include "ai/ZuijinAI.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "render/SceneQueries.h"
#include "gameplay/BaseStatComponent.h"

namespace {

void Stun(AIComponent* ai) {
  if (ai && ai->state != AI_DEAD) ai->state = AI_STUNNED;
}
}  // namespace

ObjectStunBehaviour::~ObjectStunBehaviour() = default;

void ObjectStunBehaviour::Initialize() {
  AIManager::Instance().Add(this);
  // The handler captures `this`, so it is only valid as long as this component lives.
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void ObjectStunBehaviour::Update(float) {
  GameObject* self = GetOwner();
  if (!thrown || !self) return;
  for (GameObject* object : GetObjectsInRadius(self->GetPosition(), radius)) {
    if (!object || object == self || object->tag != ObjectTag::Enemy) continue;
    stunnedSomething = true;
    // Only the flying and leaping enemies can be stunned, and a dead one stays
    // dead: stunning it would run its death again.
    Stun(object->GetComponent<WanyudoAI>());
    Stun(object->GetComponent<ZuijinAI>());
    Stun(object->GetComponent<OnmorakiAI>());
  }
}

void ObjectStunBehaviour::OnCollide(GameObject* other) {
  GameObject* self = GetOwner();
  if (!self || !other || other->tag != ObjectTag::Platform) return;
  // Cleared before the test below, so a landing ends the throw even when nothing was stunned.
  thrown = false;
  if (!stunnedSomething) return;
  if (auto* stats = self->GetComponent<BaseStatComponent>()) {
    stats->TakeDamage(stats->hitpoint);
    stats->OnHit();
  }
}

int RegisterObjectStunBehaviourProperties() {
  RegisterFieldProperty("ObjectStunBehaviour", "Radius", &ObjectStunBehaviour::radius);
  return 0;
}

namespace {
const int registered = RegisterObjectStunBehaviourProperties();
}

/*
 * Answers the owner's death event with a single burst of damage to everything around it that has
 * stats. `disabled` is checked at the moment of death, so it can be set at any time before.
 */
#include "gameplay/ObjectExplodeBehaviour.h"

#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/PropertyRegistration.h"
#include "render/SceneQueries.h"
#include "gameplay/BaseStatComponent.h"

ObjectExplodeBehaviour::ObjectExplodeBehaviour() { eventHandlers[EVENT_DEATH] = [this] { OnDeath(); }; }

ObjectExplodeBehaviour::~ObjectExplodeBehaviour() = default;

void ObjectExplodeBehaviour::OnDeath() {
  if (disabled || !owner) return;
  for (GameObject* other : GetObjectsInRadius(owner->GetPosition(), radius)) {
    if (other == owner) continue;
    // The player too is hurt through her stats, not her damage entry.
    if (auto* stats = other->GetComponent<BaseStatComponent>()) {
      // Damage goes first so that OnHit sees the new hit points and picks the death animation over
      // the blink. TakeDamage only queues the death event, so a neighbour that explodes too does
      // so later, not inside this loop.
      stats->TakeDamage(damage);
      stats->OnHit();
    }
  }
}

int RegisterObjectExplodeBehaviourProperties() {
  RegisterFieldProperty("ObjectExplodeBehaviour", "Radius", &ObjectExplodeBehaviour::radius);
  RegisterFieldProperty("ObjectExplodeBehaviour", "Damage", &ObjectExplodeBehaviour::damage);
  return 0;
}

namespace {
const int registered = RegisterObjectExplodeBehaviourProperties();
}

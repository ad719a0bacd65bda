/*
 * Answers the owner's death event by making a fire from a prefab at the owner's position. The fire
 * is an object of its own, so it burns on after the owner is gone.
 */
#include "gameplay/ObjectFireSpreadBehaviour.h"

#include "engine/GameObject.h"
#include "engine/GameObjectEvent.h"
#include "engine/GameObjectFactory.h"

namespace {
const char* const kFirePrefab = "Prefab/fire.json";
}  // namespace

ObjectFireSpreadBehaviour::ObjectFireSpreadBehaviour() { eventHandlers[EVENT_DEATH] = [this] { OnDeath(); }; }

ObjectFireSpreadBehaviour::~ObjectFireSpreadBehaviour() = default;

void ObjectFireSpreadBehaviour::OnDeath() {
  // `disabled` is read only at death, so it can be switched until then.
  if (disabled || !owner) return;
  GameObject* fire = GameObjectFactory::Instance().CreatePrefab(kFirePrefab);
  if (!fire) return;  // reported by the factory
  fire->InitializeComponents();
  const Vector2D at = owner->GetPosition();
  fire->SetPositionX(at.x);
  fire->SetPositionY(at.y);
}

/*
 * Gives a slashed lantern one of two ends by testing the slash's stroke against two boxes of its
 * collider. Shape 0 is the body: a hit there costs hit points and leaves the blast as the enabled
 * hazard. Shape 1 is the string: a hit there alone turns on gravity, enables the fire instead and
 * swaps the collision handler to OnLanding, which takes the remaining hit points at a platform.
 */
#include "gameplay/PaperLanternTakeHitBehaviour.h"

#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/ObjectExplodeBehaviour.h"
#include "gameplay/ObjectFireSpreadBehaviour.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/CollisionTests.h"
#include "physics/LineSegment.h"
#include "physics/PhysicsCom.h"

namespace {

// Box `index` of the collider, or null when that shape is missing or no box.
const AABB* BoxAt(const ColliderComponent* collider, std::size_t index) {
  // With a single shape, index 1 gives null here, so that lantern has no string to cut.
  if (!collider || collider->shapes.size() <= index) return nullptr;
  const Shape* shape = collider->shapes[index];
  return shape && shape->type == SHAPE_BOX ? static_cast<const AABB*>(shape) : nullptr;
}

void SetHazards(GameObject* lantern, bool fire, bool blast) {
  if (auto* spread = lantern->GetComponent<ObjectFireSpreadBehaviour>()) spread->disabled = !fire;
  if (auto* explode = lantern->GetComponent<ObjectExplodeBehaviour>()) explode->disabled = !blast;
}
}  // namespace

void PaperLanternTakeHitBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void PaperLanternTakeHitBehaviour::OnCollide(GameObject* other) {
  GameObject* self = GetOwner();
  if (fallen || !self || !other || other->tag != ObjectTag::PlayerSlash) return;
  const auto* slash = other->GetComponent<SlashStatComponent>();
  const LineSegment* segment = slash ? slash->Stroke() : nullptr;
  auto* stats = self->GetComponent<BaseStatComponent>();
  if (!segment || !stats || stats->hitpoint <= 0) return;

  const auto* collider = self->GetComponent<ColliderComponent>();
  const AABB* body = BoxAt(collider, 0);
  const AABB* string = BoxAt(collider, 1);
  const bool hitBody = body && AABBIntersectsLineSegment(*body, *segment);
  const bool hitString = string && AABBIntersectsLineSegment(*string, *segment);

  // The body wins when the stroke crosses both boxes, and a stroke that crosses neither also
  // counts as a body hit.
  if (hitBody || !hitString) {
    stats->TakeDamage(slash->LengthDamage());
    stats->OnHit();
    SetHazards(self, false, true);
    return;
  }
  fallen = true;
  if (auto* body = self->GetComponent<PhysicsCom>()) body->useGravity = true;
  SetHazards(self, true, false);
  // From now on only the landing matters.
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* o) { OnLanding(o); };
}

void PaperLanternTakeHitBehaviour::OnLanding(GameObject* other) {
  GameObject* self = GetOwner();
  auto* stats = self ? self->GetComponent<BaseStatComponent>() : nullptr;
  // The hit point test keeps further platform contacts from damaging a lantern that is already
  // dead.
  if (!stats || !other || other->tag != ObjectTag::Platform || stats->hitpoint <= 0) return;
  stats->TakeDamage(stats->hitpoint);
  stats->OnHit();
}

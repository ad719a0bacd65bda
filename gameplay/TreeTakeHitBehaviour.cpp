/*
 * Turns stroke collisions into damage on a tree and, once its hitpoints run out, changes the tree
 * into standing ground. Deserialize installs the collision handler, OnCollide filters and applies
 * the hit, and Fall rewrites the sprite, the collision layers and the shapes. The hitpoints and
 * the blink state live in the BaseStatComponent of the same owner.
 */
#include "gameplay/TreeTakeHitBehaviour.h"

#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/GameCollisionLayer.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "render/AnimationSpriteCom.h"
#include "render/DebugRectComponent.h"

void TreeTakeHitBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

void TreeTakeHitBehaviour::OnCollide(GameObject* other) {
  GameObject* self = GetOwner();
  if (!self || !other || other->tag != ObjectTag::PlayerSlash) return;
  const auto* slash = other->GetComponent<SlashStatComponent>();
  auto* stats = self->GetComponent<BaseStatComponent>();
  // A tree with no hitpoints left stops here, so a stroke on the fallen trunk neither hurts it nor
  // runs Fall again.
  if (!slash || !slash->Stroke() || !stats || stats->hitpoint <= 0) return;
  stats->TakeDamage(slash->LengthDamage());
  // The blink of a hit, without the removal that a dead object gets.
  stats->tintKey = 0;
  if (stats->blinkTimer) {
    stats->blinkTimer->Stop();
    stats->blinkTimer->Start();
  }
  stats->blinkOn = !stats->blinkOn;
  // The last hit forces the blink off instead of leaving it toggled, before ApplyTint runs.
  if (stats->hitpoint <= 0) stats->blinkOn = false;
  stats->ApplyTint();
  if (stats->hitpoint <= 0) Fall();
}

void TreeTakeHitBehaviour::Fall() {
  GameObject* self = GetOwner();
  if (!self) return;
  if (auto* sprite = self->GetComponent<AnimationSpriteCom>()) sprite->Play("dead", false, true);
  auto* collider = self->GetComponent<ColliderComponent>();
  if (!collider) return;
  // Fallen, it is ground the player can stand on.
  collider->collideMask |= GameCollisionLayer::Player;
  collider->collisionIndex = GameCollisionLayer::Ground;
  if (collider->shapes.size() < 2) return;
  Shape* second = collider->shapes[1];
  if (second && second->type == SHAPE_BOX) {
    if (DebugRectComponent* rect = static_cast<AABB*>(second)->debugRect) rect->RemoveFromDebugList();
  }
  // The debug rectangle had to leave its list before the shape that points to it goes. The erase
  // then drops the dangling pointer, and the first shape stays on as the ground.
  delete second;
  collider->shapes.erase(collider->shapes.begin() + 1);
}

/*
 * Costs the owner one hit point when a slash crosses it and shows where the stroke went through.
 * Initialize makes the hidden effect objects, and Deserialize routes collision messages to OnHit,
 * which filters them, applies the damage and passes the stroke's angle to PlayHitEffect. That
 * places the effects through the virtual PositionEffects before restarting their animations. The
 * same effect objects are reused for each hit, so a new hit moves them away from the previous one.
 */
#include "gameplay/TakeHitBehaviour.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/ObjectTag.h"
#include "engine/Random.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"
#include "render/AnimationSpriteCom.h"
#include "render/ComplexSpriteComponent.h"

namespace {
constexpr float kSplatterDistance = 120.0f;
constexpr float kEpsilon = 1.1920929e-7f;

float ZeroTiny(float v) { return (v > -kEpsilon && v < kEpsilon) ? 0.0f : v; }

// The stroke's segment: the slash collider's first shape.
const LineSegment* StrokeOf(const GameObject* slash) {
  const auto* collider = slash->GetComponent<ColliderComponent>();
  if (!collider || collider->shapes.empty()) return nullptr;
  const Shape* first = collider->shapes.front();
  // Only the front shape counts: a collider whose line comes second yields null, and OnHit then
  // ignores the slash.
  return first && first->type == SHAPE_LINE ? static_cast<const LineSegment*>(first) : nullptr;
}
}  // namespace

GameObject* CreateEffectObject(const char* path, AnimationSpriteCom** sprite) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (object) object->InitializeComponents();
  AnimationSpriteCom* made = object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
  // Hidden until its first hit plays it: it would stand at the origin.
  if (made) made->visible = false;
  // When a place for the sprite is given it is written on failure too, with null, so the caller
  // never keeps an old pointer.
  if (sprite) *sprite = made;
  return object;
}

void TakeHitBehaviour::Initialize() {
  slashEffect = CreateEffectObject("Prefab/slash_effect.json", &slashEffectSprite);
  // The tag is read once, so it must be set before initialisation for the owner to get a splatter.
  if (GetOwner() && GetOwner()->tag == ObjectTag::Enemy) {
    damageEffect = CreateEffectObject("prefab/enemy_damage_effect.json", &damageEffectSprite);
  }
}

void TakeHitBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnHit(other); };
}

void TakeHitBehaviour::OnHit(GameObject* other) {
  GameObject* self = GetOwner();
  auto* stats = self ? self->GetComponent<BaseStatComponent>() : nullptr;
  if (!stats || !other) return;
  if (other->tag == ObjectTag::Player || other->tag != ObjectTag::PlayerSlash) return;
  const LineSegment* line = StrokeOf(other);
  if (!line || !other->GetComponent<SlashStatComponent>()) return;
  // A dead or invulnerable owner drops the hit entirely, with no effect shown and no call to the
  // stats.
  if (stats->hitpoint <= 0 || stats->invulnerable) return;
  // The cost is one point whatever the length of the stroke; the slash component is needed only as
  // a mark.
  stats->TakeDamage(1);
  stats->OnHit();
  PlayHitEffect(line->angle);
}

void TakeHitBehaviour::PlayHitEffect(float angle) {
  PositionEffects(angle);
  if (slashEffectSprite) {
    slashEffectSprite->visible = true;
    slashEffectSprite->Play("slash", true, true);
    // An even random number mirrors the flash, so successive hits can look different.
    slashEffectSprite->SetFlip(GameRand() % 2 == 0);
  }
  if (damageEffect) {
    if (damageEffectSprite) {
      damageEffectSprite->visible = true;
      damageEffectSprite->Play("splatter", true, true);
    }
    // A stroke at 30 degrees turns the splatter to -150.
    damageEffect->SetAngle(angle - 180.0f);  // back along the stroke
  }
}

void TakeHitBehaviour::PositionEffects(float angle) {
  GameObject* self = GetOwner();
  if (!self) return;
  ColliderComponent* collider = self->GetComponent<ColliderComponent>();
  if (!collider) {
    // An owner without a collider component of its own may still have one held by its complex
    // sprite.
    if (auto* complex = self->GetComponent<ComplexSpriteComponent>()) collider = complex->collider;
  }
  const AABB* box = nullptr;
  if (collider) {
    for (const Shape* shape : collider->shapes) {
      if (shape && shape->type == SHAPE_BOX) {
        box = static_cast<const AABB*>(shape);
        break;
      }
    }
  }
  if (!box) {
    // Nowhere to read the crossing from: the effects show on the object.
    const Vector2D at = self->GetPosition();
    if (slashEffect) slashEffect->SetPosition(at);
    if (damageEffect) damageEffect->SetPosition(at);
    return;
  }
  // The flash sits on the crossing stored in the first box found; other boxes of the collider are
  // not looked at.
  if (slashEffect) slashEffect->SetPosition(box->hitPoint);
  if (damageEffect) {
    // The offset follows the stroke: angle 0 puts the splatter 120 units from the crossing toward
    // positive x, angle 180 the same distance toward negative x.
    const float radians = angle * 3.1415927f / 180.0f;
    const Vector2D offset(ZeroTiny(kSplatterDistance * std::cos(radians)),
                          ZeroTiny(kSplatterDistance * std::sin(radians)));
    damageEffect->SetPosition(box->hitPoint + offset);
  }
}

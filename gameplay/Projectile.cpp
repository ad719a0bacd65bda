/*
 * Contact damage and the fading end of enemy shots: the hit is passed to the player's move
 * behaviour, and the destruction waits for the end of an alpha tween.
 */
#include "gameplay/Projectile.h"

#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "render/SpriteComponent.h"

namespace projectile {
namespace {
constexpr float kFadeTime = 0.7f;
}  // namespace

void HurtPlayerOnContact(const GameObject* shot, GameObject* other, int damage) {
  if (!shot || !other || other->tag != ObjectTag::Player || !other->GetComponent<BaseStatComponent>()) return;
  if (auto* move = other->GetComponent<PlayerMoveBehaviour>()) {
    // The x is cut toward zero to a whole unit before it is passed on, so 12.8 arrives as 12 and
    // -12.8 as -12.
    move->TakeDamage(damage, static_cast<float>(static_cast<int>(shot->GetPosition().x)));
  }
}

void FadeOutAndDestroy(GameObject* shot, SpriteComponent* sprite) {
  if (!sprite) {
    CleanupSystem::Instance().Destroy(shot);
    return;
  }
  TweenSystem::Instance().AddTween<float>(
      sprite, &sprite->alpha, EaseLinear, [shot] { CleanupSystem::Instance().Destroy(shot); }, 0.0f, kFadeTime);
}

}  // namespace projectile

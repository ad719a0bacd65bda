/*
 * Follows a throwable object from its landing to its breaking. A platform contact ends the throw,
 * and if the object decays and has flown far enough it cracks once more; enough cracks use up its
 * hit points. `thrown` limits this to one landing per throw, and `throwOrigin` is the point the
 * distance is measured from.
 */
#include "gameplay/ObjectPossessBehaviour.h"

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/PropertyRegistration.h"
#include "gameplay/BaseStatComponent.h"
#include "render/AnimationSpriteCom.h"

ObjectPossessBehaviour::ObjectPossessBehaviour() {
  eventHandlers[EVENT_DEATH] = [this] { OnDeath(); };
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
}

ObjectPossessBehaviour::~ObjectPossessBehaviour() = default;

void ObjectPossessBehaviour::OnDeath() { holder = nullptr; }

void ObjectPossessBehaviour::OnCollide(GameObject* other) {
  GameObject* self = GetOwner();
  if (!self || !other || other->tag != ObjectTag::Platform || !thrown) return;
  // Cleared first, so that lying on the platform does not count as landing again.
  thrown = false;
  if (playSoundOnLand) AudioManager::Instance().PlaySound(onLandSoundFile, 0.4f);
  if (!decay) return;
  const Vector2D d = self->GetPosition() - throwOrigin;
  const float t = static_cast<float>(Global::gameHeight / 3u);
  // Squares are compared, which saves the root. At a height of 720 the threshold is 240, so a
  // throw of 200 across and 150 down cracks it: 62500 against 57600.
  if (d.x * d.x + d.y * d.y > t * t) Crack();
}

void ObjectPossessBehaviour::Crack() {
  GameObject* self = GetOwner();
  if (!self) return;
  // The next distance is measured from here unless a new origin is set.
  throwOrigin = self->GetPosition();
  crackCount += 1;
  if (auto* stats = self->GetComponent<BaseStatComponent>()) {
    // With a maxCharge of 3, the first two cracks show "break_1" and "break_2", and the third
    // takes all the remaining hit points.
    if (crackCount >= maxCharge) stats->TakeDamage(stats->hitpoint);
    stats->OnHit();
    // OnHit has started the death animation by now, and a "break_" animation would replace it.
    if (stats->hitpoint <= 0) return;
  }
  if (auto* sprite = self->GetComponent<AnimationSpriteCom>()) {
    sprite->Play("break_" + std::to_string(crackCount), false, true);
  }
}

int RegisterObjectPossessBehaviourProperties() {
  RegisterFieldProperty("ObjectPossessBehaviour", "PlaySoundOnLand", &ObjectPossessBehaviour::playSoundOnLand);
  RegisterFieldProperty("ObjectPossessBehaviour", "OnLandSoundFile", &ObjectPossessBehaviour::onLandSoundFile);
  RegisterFieldProperty("ObjectPossessBehaviour", "Decay", &ObjectPossessBehaviour::decay);
  RegisterFieldProperty("ObjectPossessBehaviour", "MaxCharge", &ObjectPossessBehaviour::maxCharge);
  return 0;
}

namespace {
const int registered = RegisterObjectPossessBehaviourProperties();
}

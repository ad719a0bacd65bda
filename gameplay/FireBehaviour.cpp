/*
 * Deals damage from a repeating timer rather than from collision messages: each tick asks the
 * collider what is touching it at that moment. Reading the component's data creates and starts the
 * timer, and the last tick both hurts and starts the closing animation. The timer belongs to
 * TimerManager, so both Shutdown and the destructor withdraw it by owner before it could call a
 * dead object.
 */
#include "gameplay/FireBehaviour.h"

#include "engine/CleanupSystem.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/ColliderComponent.h"
#include "render/AnimationSpriteCom.h"

namespace {
constexpr float kTickPeriod = 1.0f;
}

FireBehaviour::~FireBehaviour() { TimerManager::Instance().RemoveOwner(this); }

// Dropping the timer by owner rather than stopping it through the pointer: the
// state's timer list may already have been cleared.
void FireBehaviour::Shutdown() {
  TimerManager::Instance().RemoveOwner(this);
  // Cleared so that a later Deserialize creates a new timer instead of taking this one for
  // running.
  tickTimer = nullptr;
}

void FireBehaviour::Deserialize(const rapidjson::Value& data, int& index) {
  DeserializeProperties(data, index);
  // The properties come first because `ticks` is handed to the timer below; a repeated read keeps
  // the existing timer instead of adding a second.
  if (tickTimer) return;
  tickTimer = TimerManager::Instance().AddTimer<FireBehaviour>(this, &FireBehaviour::Tick, kTickPeriod, ticks);
  tickTimer->Start();
}

void FireBehaviour::Tick() {
  if (!owner) return;
  // This comes before the slowed-time check, so a last tick that falls in slowed time does no harm
  // but still ends the fire.
  if (tickTimer && tickTimer->finished) {
    if (auto* sprite = owner->GetComponent<AnimationSpriteCom>()) {
      sprite->Play("dead", false, true);
      if (Animation* dead = sprite->FindAnimation("dead")) {
        GameObject* self = owner;
        dead->onEnd = [self] { CleanupSystem::Instance().Destroy(self); };
      }
    }
  }
  if (Global::slowDownTime) return;

  auto* collider = owner->GetComponent<ColliderComponent>();
  if (!collider) return;
  for (GameObject* other : collider->GetContacts()) {
    if (!other) continue;
    // The player is hurt through her movement component; the else keeps her from losing hit points
    // a second time through her stats.
    if (auto* move = other->GetComponent<PlayerMoveBehaviour>()) {
      move->TakeDamage(damage, 0.0f);
    } else if (auto* stats = other->GetComponent<BaseStatComponent>()) {
      stats->TakeDamage(damage);
      stats->OnHit();
    }
  }
}

int RegisterFireBehaviourProperties() {
  RegisterFieldProperty("FireBehaviour", "Interval", &FireBehaviour::interval);
  RegisterFieldProperty("FireBehaviour", "Ticks", &FireBehaviour::ticks);
  RegisterFieldProperty("FireBehaviour", "Damage", &FireBehaviour::damage);
  return 0;
}

namespace {
const int registered = RegisterFireBehaviourProperties();
}

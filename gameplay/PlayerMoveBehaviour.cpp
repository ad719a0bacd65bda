#include "gameplay/PlayerMoveBehaviour.h"

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/PropertyRegistration.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/ColliderComponent.h"

namespace {
constexpr int32_t kPlayerDeathEvent = 3;
constexpr uint32_t kTileOnlyMask = 2;
}  // namespace

PlayerMoveBehaviour::~PlayerMoveBehaviour() = default;

void PlayerMoveBehaviour::Initialize() {
  Global::playerDead = false;
  Global::gameOver = false;
  Global::effectAmount = 0.0f;
}

void PlayerMoveBehaviour::TakeDamage(int damage, float) {
  if (Global::godMode || Global::playerDead || invulnerable || dashing) return;
  GameObject* player = GetOwner();
  BaseStatComponent* stats = player ? player->GetComponent<BaseStatComponent>() : nullptr;
  if (!stats) return;
  stats->TakeDamage(damage);
  if (stats->hitpoint <= 0) StartDeath();
}

void PlayerMoveBehaviour::StartDeath() {
  Global::playerDead = true;
  GameObject* player = GetOwner();
  // Only the tiles hold the body from here on.
  if (auto* collider = player->GetComponent<ColliderComponent>()) collider->collideMask = kTileOnlyMask;
  AudioManager::Instance().FadeOutMusic();
  AIManager::Instance().Pause();
  EventDispatcher::Instance().Dispatch<Vector2D>(player->GetPosition(), kPlayerDeathEvent);
  Global::gameOver = true;
}

int RegisterPlayerMoveBehaviourProperties() {
  RegisterFieldProperty("PlayerMoveBehaviour", "DoubleTapSpeedRequirement", &PlayerMoveBehaviour::doubleTapSpeedRequirement);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashCost", &PlayerMoveBehaviour::dashCost);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashSpeed", &PlayerMoveBehaviour::dashSpeed);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashCD", &PlayerMoveBehaviour::dashCD);
  return 0;
}

namespace {
const int registered = RegisterPlayerMoveBehaviourProperties();
}

#include "gameplay/PlayerState.h"

#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/TimerManager.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/PhysicsCom.h"
#include "platform/SystemDialogs.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"

namespace {

GameObject* Make(const char* path) {
  GameObject* object = GameObjectFactory::Instance().CreatePrefab(path);
  if (object) object->InitializeComponents();
  return object;
}

AnimationSpriteCom* AnimatedSprite(GameObject* object) {
  return object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
}

}  // namespace

PlayerState::PlayerState(GameObject* player) : player(player) {
  cursor = Make("prefab/player_cursor.json");
  if (cursor) {
    for (SpriteComponent* sprite : cursor->GetSpriteComponents()) sprite->afterEffect = true;
  }
  revive = Make("prefab/player_revive.json");
  sigh = Make("prefab/player_sigh.json");
  if (Global::osCursorShown) {
    ShowSystemCursor(false);
    Global::osCursorShown = false;
  }
  CameraManager::Instance().sighRequest = [this] { sighRequested = true; };
}

PlayerState::~PlayerState() {
  CameraManager::Instance().sighRequest = nullptr;
  // Its walk timer calls back into this controller.
  TimerManager::Instance().RemoveOwner(this);
}

void PlayerState::Update(float) {
  if (cursor) {
    const InputManager& input = InputManager::Instance();
    cursor->SetPosition(Vector2D(input.mouseWorldX, input.mouseWorldY));
  }
}

void PlayerState::Revive() {
  if (AnimationSpriteCom* sprite = AnimatedSprite(player)) sprite->visible = false;
  inputMode = INPUT_REVIVING;
  AnimationSpriteCom* reviveSprite = AnimatedSprite(revive);
  if (revive && player) revive->SetPosition(player->GetPosition());
  if (reviveSprite) {
    reviveSprite->visible = true;
    reviveSprite->Play("revive", true, true);
    if (Animation* animation = reviveSprite->FindAnimation("revive")) animation->onEnd = [this] { OnReviveEnd(); };
  }
  AudioManager::Instance().PlaySound("Resources/Audio/RURERIDIAPPEAR.wav", 0.5f);
}

void PlayerState::OnReviveEnd() {
  if (AnimationSpriteCom* sprite = AnimatedSprite(player)) sprite->visible = true;
  inputMode = INPUT_NORMAL;
}

void PlayerState::StartAutoWalk() {
  if (inputMode == INPUT_AUTO_WALK) return;
  inputMode = INPUT_AUTO_WALK;
  if (AnimationSpriteCom* sprite = AnimatedSprite(player)) {
    sprite->visible = true;
    sprite->Play("walk", false, true);
  }
  CameraManager::Instance().inputEnabled = false;
  if (player) {
    const BaseStatComponent* stats = player->GetComponent<BaseStatComponent>();
    if (auto* body = player->GetComponent<PhysicsCom>()) body->velocity.x = stats ? stats->moveSpeed : 0.0f;
  }
  walkTimer = TimerManager::Instance().AddTimer<PlayerState>(this, &PlayerState::EndAutoWalk, 1.0f, 1);
  walkTimer->Start();
}

void PlayerState::EndAutoWalk() {
  walkTimer = nullptr;
  if (player) {
    if (auto* body = player->GetComponent<PhysicsCom>()) body->velocity.x = 0.0f;
  }
  CameraManager::Instance().inputEnabled = true;
  inputMode = INPUT_NORMAL;
}

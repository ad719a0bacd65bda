/*
 * Runs the logos on one clock: Update adds each frame to `elapsed`, and `stage` records the last
 * fade started, so a threshold that stays passed acts once. Tweens move the sprites' alpha between
 * those steps. Without input the first logo fades in from 0 to 3 s and out from 5 to 8 s, the
 * second in from 8 to 11 s and out from 13 to 16 s, and the movie starts at 17 s.
 */
#include "flow/SplashState.h"

#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/LevelFactory.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/SystemDialogs.h"
#include "platform/VirtualKeys.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"

namespace {
constexpr const char* kFirstLogo = "TalvernSplash";
constexpr const char* kSecondLogo = "TeamSplash";
constexpr float kFadeTime = 3.0f;
}  // namespace

SplashState::~SplashState() = default;

SpriteComponent* SplashState::Logo(const char* name) {
  GameObject* object = GameObjectFactory::Instance().FindByName(name);
  SpriteComponent* sprite = object ? object->GetComponent<SpriteComponent>() : nullptr;
  if (!sprite) KB_LOG(LOG_ERROR, "\"" << levelPath << "\" has no sprite object \"" << name << "\": it is not shown");
  return sprite;
}

void SplashState::Fade(const char* name, float to) {
  if (SpriteComponent* sprite = Logo(name))
    TweenSystem::Instance().AddTween<float>(sprite, &sprite->alpha, EaseInCubic, nullptr, to, kFadeTime);
}

void SplashState::Init() {
  if (Global::osCursorShown) {
    ShowSystemCursor(false);
    Global::osCursorShown = false;
  }
  if (spriteLayer.capacity() < 1024) spriteLayer.reserve(1024);
  // The layer is registered before the level loads, so that the logo sprites go into it.
  SpriteRegistry::Instance().AddLayer(spriteLayer);

  levelPath = "prefab/level_splash.json";
  LevelFactory::Instance().LoadMenuLevel(levelPath);

  if (SpriteComponent* first = Logo(kFirstLogo)) first->alpha = 0.0f;
  Fade(kFirstLogo, 1.0f);
  stage = 0;
  if (SpriteComponent* second = Logo(kSecondLogo)) second->alpha = 0.0f;
}

void SplashState::Free() { SpriteRegistry::Instance().RemoveLayer(spriteLayer); }

void SplashState::ClearScene() {
  // The tweens write through the addresses of the sprites' alphas, so they must not outlive the
  // logos.
  TweenSystem::Instance().Clear();
  TimerManager::Instance().ClearCurrentList();
  CleanupSystem::Instance().Clear();
  SpriteRegistry::Instance().RemoveLayer(spriteLayer);
}

void SplashState::StartMovie() {
  ClearScene();
  // Deletes this state: nothing of it may be touched afterwards.
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("VideoState"));
}

void SplashState::Update(float dt) {
  elapsed += dt;
  if (elapsed >= 5.0f && stage == 0) {
    stage = 1;
    Fade(kFirstLogo, 0.0f);
  }
  if (elapsed >= 8.0f && stage == 1) {
    stage = 2;
    Fade(kSecondLogo, 1.0f);
  }
  if (elapsed >= 13.0f && stage == 2) {
    stage = 3;
    Fade(kSecondLogo, 0.0f);
  }
  if (elapsed >= 17.0f) {
    StartMovie();
    return;
  }

  // Escape first: a click in the same frame stays pending for the next state.
  InputManager& input = InputManager::Instance();
  if (!input.IsKeyTriggered(VK::ESCAPE) && !input.IsKeyTriggered(VK::LBUTTON)) return;
  // Skipping the first logo sets the clock to 10 s: the next update passes the 8 s mark and starts
  // the second logo, whose 3 s fade-in ends about when its fade-out begins at 13 s. The running
  // fade-in is dropped first, or it would raise the alpha again. During stage 1 a press has no
  // effect.
  if (stage == 0) {
    stage = 1;
    elapsed = 10.0f;
    TweenSystem::Instance().Clear();
    if (SpriteComponent* first = Logo(kFirstLogo)) first->alpha = 0.0f;
  } else if (stage >= 2) {
    StartMovie();
  }
}

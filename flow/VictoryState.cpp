#include "flow/VictoryState.h"

#include <cstdio>

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/GameState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/AudioMixer.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"

namespace {
constexpr const char* kEndingScreen = "Prefab/EndingScreen.json";
constexpr size_t kPictures = 4;
constexpr float kRevealTime = 1.0f;
}  // namespace

VictoryState::~VictoryState() = default;

SpriteComponent* VictoryState::Picture(size_t index) const {
  if (!endingScreen) return nullptr;
  const std::vector<SpriteComponent*> sprites = endingScreen->GetSpriteComponents();
  return index < sprites.size() ? sprites[index] : nullptr;
}

void VictoryState::Reveal(size_t index, float to, void (VictoryState::*onDone)()) {
  SpriteComponent* picture = Picture(index);
  if (!picture) {
    // A picture the ending screen lacks takes no time, so the screen never waits on it.
    (this->*onDone)();
    return;
  }
  if (to > 0.0f) {
    picture->visible = true;
    picture->alpha = 0.0f;
  }
  // Owned by this state, so that leaving mid-fade drops the tween with it.
  TweenSystem::Instance().AddTween<float>(
      picture, &picture->alpha, EaseLinear, [this, onDone] { (this->*onDone)(); }, to, kRevealTime,
      static_cast<const void*>(this));
}

void VictoryState::Init() {
  // The level below stands still; its timers, tweens and animation go on.
  PhysicsManager& physics = PhysicsManager::Instance();
  AIManager& ai = AIManager::Instance();
  physics.SetStartIndex(physics.ListCount());
  ai.startIndex = static_cast<unsigned>(ai.lists.size());

  if (spriteLayer.capacity() < 1024) spriteLayer.reserve(1024);
  SpriteRegistry::Instance().AddLayer(spriteLayer);
  physics.PushList(&physicsList);

  endingScreen = GameObjectFactory::Instance().CreatePrefab(kEndingScreen);
  if (endingScreen) endingScreen->InitializeComponents();
  const size_t pictures = endingScreen ? endingScreen->GetSpriteComponents().size() : 0;
  if (pictures < kPictures) {
    KB_LOG(LOG_ERROR, "\"" << kEndingScreen << "\" has " << pictures << " of its " << kPictures
                           << " pictures: the missing ones are passed over");
  }
  if (endingScreen) {
    for (SpriteComponent* picture : endingScreen->GetSpriteComponents()) picture->visible = false;
  }
  if (SpriteComponent* first = Picture(0)) first->visible = true;
  step = 0;
  elapsed = 0.0f;
}

void VictoryState::OnEnter() {
  AudioManager& audio = AudioManager::Instance();
  const AudioResult stopped = audio.ambienceChannel.Stop();
  if (stopped != AUDIO_OK) std::printf("Audio error! %s\n", AudioErrorString(stopped));
  audio.PlayMusic("Resources/Audio/SEASIDE.wav", 0.4f);
  audio.FadeInMusic();
}

void VictoryState::Free() {
  Global::mainMenuFlash = true;
  TweenSystem::Instance().RemoveTarget(this);
  SpriteRegistry::Instance().RemoveLayer(spriteLayer);
  PhysicsManager& physics = PhysicsManager::Instance();
  physics.RemoveList(&physicsList);
  physics.SetStartIndex(0);
  AIManager::Instance().startIndex = 0;
  endingScreen = nullptr;
}

void VictoryState::HandleInput(float) {
  if (step % 2 != 0 || elapsed < 0.01f) return;
  if (!InputManager::Instance().AnyKeyDown()) return;
  switch (step) {
    // The step is set before the reveal, whose end may come at once; the
    // last fade's end deletes this state.
    case 0:
      step = 1;
      Reveal(1, 1.0f, &VictoryState::OnRevealDone);
      AudioManager::Instance().PlaySound("Resources/Audio/SCORESHAKE.wav", 0.5f);
      break;
    case 2:
      step = 3;
      Reveal(2, 1.0f, &VictoryState::OnRevealDoneResetClock);
      break;
    case 6:
      step = 7;
      Reveal(3, 0.0f, &VictoryState::OnFadeOutDone);
      break;
    default:
      break;
  }
}

void VictoryState::Update(float dt) {
  elapsed += dt;
  if (step == 4 && elapsed > 0.5f) {
    step = 5;
    AudioManager::Instance().FadeOutMusic();
    Reveal(3, 1.0f, &VictoryState::OnRevealDone);
  }
}

void VictoryState::OnRevealDone() { ++step; }

void VictoryState::OnRevealDoneResetClock() {
  ++step;
  elapsed = 0.0f;
}

void VictoryState::OnFadeOutDone() {
  ++step;
  LeaveForMenu();
}

void VictoryState::LeaveForMenu() {
  StateManager& states = StateManager::Instance();
  // The finished level's lists must be the newest before it is cleared, so
  // this state goes first (and with it `this`).
  states.PopAllSubStates();
  if (auto* game = dynamic_cast<GameState*>(states.mainState)) {
    // Its listeners, tweens, timers, cleanup queue and score objects would
    // otherwise outlive the objects they point at.
    if (game->levelLive) game->UnloadLevel();
    game->Cleanup();
  }
  // The level end froze these for the score screen; the menu runs unfrozen.
  TimerManager::Instance().startIndex = 0;
  ParticleSystemManager::Instance().startIndex = 0;
  states.ChangeState(StateFactory::Instance().Create("MainMenuState"));
}

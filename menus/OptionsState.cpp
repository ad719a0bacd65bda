/*
 * Drives a two-button overlay whose keys work by finding the highlighted button by name and firing
 * its release handler. Each frame HandleInput asks ModeBelow whether the menu underneath is in its
 * options mode, then either reads the keys or keeps the button idle, and forwards the input in
 * both cases. Update separately turns the two global settings into the "true" and "false"
 * animations, so the pictures follow a setting whoever changed it.
 */
#include "menus/OptionsState.h"

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "flow/StateManager.h"
#include "menus/ButtonComponent.h"
#include "menus/CreditsState.h"
#include "menus/MainMenuState.h"
#include "menus/PauseState.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteRegistry.h"

namespace {
// Gives null for an empty name, a missing object or an object without an animation, so callers
// need a single check.
AnimationSpriteCom* AnimatedByName(const std::string& name) {
  if (name.empty()) return nullptr;
  GameObject* object = GameObjectFactory::Instance().FindByName(name);
  return object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
}

// Down and not latched; the press is taken.
bool NewlyPressed(int key) {
  InputState* keys = InputManager::Instance().state;
  // The latch makes a held key count once: a second call for the same key fails while the latch is
  // still set.
  if (!keys || !keys->down[key] || keys->latched[key]) return false;
  keys->latched[key] = 1;
  return true;
}
}  // namespace

OptionsState::~OptionsState() = default;

std::string OptionsState::ButtonNameForIndex(int index) {
  switch (index) {
    case 0:
      return "ButtonToggleSound";
    case 1:
      return "ButtonToggleFS";
    default:
      return "";
  }
}

void OptionsState::OnEnter() { CreditsState::PlayEnterSound(); }
void OptionsState::OnExit() { CreditsState::PlayExitSound(); }

void OptionsState::Init() {
  CreditsState::AddSpriteLayer(spriteLayer);
  for (const char* path : {"Prefab/buttontogglesound.json", "Prefab/buttontogglefs.json", "Prefab/togglesound.json",
                           "Prefab/togglefs.json", "Prefab/optionsbackground.json"}) {
    if (GameObject* object = GameObjectFactory::Instance().CreatePrefab(path)) object->InitializeComponents();
  }
  selected = 0;
  PlaySelected("hover");
}

void OptionsState::Free() {
  // Shut down, so the buttons leave the button manager's list.
  GameObjectFactory::Instance().ShutdownTopObjects();
  SpriteRegistry::Instance().RemoveLayer(spriteLayer);
}

void OptionsState::Update(float) {
  AnimationSpriteCom* fullScreen = AnimatedByName("ToggleFullScreen");
  AnimationSpriteCom* sound = AnimatedByName("ToggleSound");
  // Both pictures must exist; with one missing, neither is refreshed.
  if (!fullScreen || !sound) return;
  fullScreen->Play(Global::fullscreen ? "true" : "false", false, true);
  sound->Play(Global::soundOn ? "true" : "false", false, true);
}

int OptionsState::ModeBelow() {
  StateManager& states = StateManager::Instance();
  // A main menu as the main state wins over any sub-state; otherwise the bottom sub-state is tried
  // as a pause menu.
  if (states.mainState && states.mainState->name == "MainMenuState") {
    if (const auto* mainMenu = dynamic_cast<const MainMenuState*>(states.mainState)) return mainMenu->stateIndex;
  }
  if (!states.subStates.empty()) {
    if (const auto* pause = dynamic_cast<const PauseState*>(states.subStates.front())) return pause->mode;
  }
  return -1;
}

void OptionsState::HandleInput(float dt) {
  if (ModeBelow() == kOptionsMode) {
    SelectWithKeys();
  } else {
    PlaySelected("idle");
  }
  CreditsState::ForwardInput(dt);
}

void OptionsState::PlaySelected(const char* animation) const {
  if (AnimationSpriteCom* button = AnimatedByName(ButtonNameForIndex(selected))) button->Play(animation, false, true);
}

void OptionsState::SelectWithKeys() {
  PlaySelected("hover");
  // When S is taken, the || skips DOWN, which stays unlatched and can still count on a later call.
  if (NewlyPressed('S') || NewlyPressed(VK::DOWN)) SelectNext();
  if (NewlyPressed('W') || NewlyPressed(VK::UP)) SelectPrevious();
  if (NewlyPressed(VK::RETURN)) {
    GameObject* object = GameObjectFactory::Instance().FindByName(ButtonNameForIndex(selected));
    if (ButtonComponent* button = object ? object->GetComponent<ButtonComponent>() : nullptr) button->OnRelease();
  }
}

void OptionsState::SelectNext() {
  PlaySelected("idle");
  // Wraps over indexes 0 and 1: from 1, 1 + 1 = 2 exceeds 1 and gives 0.
  selected = selected + 1 > 1 ? 0 : selected + 1;
  PlaySelected("hover");
}

void OptionsState::SelectPrevious() {
  PlaySelected("idle");
  // Wraps the other way: from 0, 0 - 1 = -1 gives 1.
  selected = selected - 1 < 0 ? 1 : selected - 1;
  PlaySelected("hover");
}

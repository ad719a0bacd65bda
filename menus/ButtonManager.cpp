/*
 * Keeps the list of menu buttons and the tables that turn action names into functions. The actions
 * are free functions that work through the audio, level and state singletons, or set flags in
 * Global that ask for something, such as quitting. The constructor fills the tables, so they are
 * complete when the first caller of Instance() gets the manager.
 */
#include "menus/ButtonManager.h"

#include <algorithm>
#include <utility>

#include "engine/AudioManager.h"
#include "engine/Global.h"
#include "engine/LevelFactory.h"
#include "engine/Logger.h"
#include "engine/ListRemoval.h"
#include "engine/RemovalBatch.h"
#include "flow/GameState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "menus/MainMenuState.h"

namespace {

void PlayEnter() { AudioManager::Instance().PlaySound("Resources/Audio/Enter.wav", 0.2f); }

void ChangeMainState(const char* name) {
  // If the factory makes no state, the current one stays.
  if (BaseState* state = StateFactory::Instance().Create(name)) StateManager::Instance().ChangeState(state);
}

void DoNothing() {}

void StartLevel1() {
  PlayEnter();
  AudioManager::Instance().PlayMusic("resources/audio/UnfazedByCalamity.ogg", 0.4f);
  // MainMenuState::Cleanup runs its work once, so the call from the menu's destructor does nothing
  // more after this one.
  if (auto* menu = dynamic_cast<MainMenuState*>(StateManager::Instance().mainState)) menu->Cleanup();
  ChangeMainState("GameState");
}

void GoToLevel1() { LevelFactory::Instance().LoadLevel("prefab/level2_1.json"); }
void GoToLevel2() { KB_LOG(LOG_DEBUG, "GoToLevel2"); }
void GoToLevel3() { KB_LOG(LOG_DEBUG, "GoToLevel3"); }

void Restart() {
  PlayEnter();
  // The level is not loaded here: its path is only put into pendingLevel. Under another main state
  // the cast gives null and this is skipped.
  if (auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState)) game->pendingLevel = game->levelPath;
  Global::windowInactive = false;
}

void ToggleSound() {
  Global::soundOn = !Global::soundOn;
  // These calls flip the mutes rather than set them, so they match soundOn only as long as they
  // started in step with it.
  AudioManager::Instance().ToggleSfxMute();
  AudioManager::Instance().ToggleMusicMute();
}

void ToggleFullScreen() {
  Global::fullscreenToggleRequested = true;
  Global::fullscreen = !Global::fullscreen;
}

void Exit() { Global::quitRequested = true; }

void ReturnToMenu() {
  PlayEnter();
  AudioManager& audio = AudioManager::Instance();
  audio.musicChannel.Stop();
  audio.ambienceChannel.Stop();
  Global::isPause = false;
  if (auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState)) {
    game->UnloadLevel();
    game->Cleanup();
  }
  Global::effectAmount = 0.0f;
  ChangeMainState("MainMenuState");
}

}  // namespace

ButtonManager& ButtonManager::Instance() {
  static ButtonManager instance;
  return instance;
}

void ButtonManager::Join(ButtonComponent* button) {
  // The order matters when a new button gets the address of a deleted one: a removal still held
  // for the old button would take the new one out.
  ApplyRemovals();
  buttons.push_back(button);
}

void ButtonManager::Leave(ButtonComponent* button) {
  if (RemovalBatch::Open()) {
    RemovalBatch::Hold(leaving, button, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  buttons.erase(std::remove(buttons.begin(), buttons.end(), button), buttons.end());
}

void ButtonManager::ApplyRemovals() {
  if (leaving.empty()) return;
  std::vector<ButtonComponent*> gone;
  // The swap empties `leaving` before the list changes, so a nested call returns at once and the
  // removals are made once.
  gone.swap(leaving);
  RemoveEvery(buttons, std::move(gone));
}

ButtonManager::ButtonManager() {
  buttons.reserve(100);
  hoverActions["DoNothing"] = DoNothing;
  idleActions["DoNothing"] = DoNothing;
  releaseActions["StartLevel1"] = StartLevel1;
  releaseActions["GoToLevel1"] = GoToLevel1;
  releaseActions["GoToLevel2"] = GoToLevel2;
  releaseActions["GoToLevel3"] = GoToLevel3;
  // These names get an entry that does nothing; for a button, releasing it has the same effect as
  // with an unknown name.
  for (const char* name : {"DoNothing", "Pause", "MMHTP", "MMHTPExit", "HTP", "HTPExit", "MMOptions", "MMOptionsExit",
                           "Options", "OptionsExit", "MMCredits"})
    releaseActions[name] = DoNothing;
  releaseActions["Restart"] = Restart;
  releaseActions["ToggleSound"] = ToggleSound;
  releaseActions["ToggleFullScreen"] = ToggleFullScreen;
  releaseActions["Exit"] = Exit;
  releaseActions["ReturnToMenu"] = ReturnToMenu;
}

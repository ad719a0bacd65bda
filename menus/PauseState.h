#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vector2D.h"
#include "flow/SubState.h"
#include "menus/MenuPanel.h"
#include "menus/MenuPhase.h"
#include "menus/OptionToggle.h"
#include "physics/ColliderManager.h"

class SpriteComponent;

// The pause menu over the gameplay state. While it is open the game below is
// frozen but still drawn; its strip of five buttons opens the restart and
// return-to-menu confirmations, the tutorial pages and the options.
class PauseState : public SubState {
 public:
  enum ButtonIndex : int { RESUME = 0, RESTART = 1, HOW_TO_PLAY = 2, OPTIONS = 3, MAIN_MENU = 4 };

  ~PauseState() override;

  void Update(float dt) override;
  void HandleInput(float) override {}
  // Gives the game back its cursor, music and interrupted slash. Runs once,
  // as the menu leaves the stack.
  void Cleanup() override;
  void PreLoad() override {}
  void PostUnload() override { Cleanup(); }
  void OnEnter() override {}
  void OnExit() override {}
  void Init() override;
  void Free() override;

  // Closes the menu: the overlays over it, then the menu itself.
  void Close();
  // Pops the sub-states above the topmost "PauseState".
  static void PopSubStatesToPauseState();

  void BuildMainPanel();
  void BuildButtons();
  void BuildOptions();
  void SelectButton(GameObject* object);

  bool MainPanelOpen(float dt);
  bool MainPanelRun(float dt);
  bool MainPanelClose(float dt);
  bool RestartOpen(float dt);
  bool RestartRun(float dt);
  bool RestartClose(float dt);
  bool HowToPlayOpen(float dt);
  bool HowToPlayRun(float dt);
  bool HowToPlayClose(float dt);
  bool OptionsOpen(float dt);
  bool OptionsRun(float dt);
  bool OptionsClose(float dt);
  bool ReturnToMenuOpen(float dt);
  bool ReturnToMenuRun(float dt);
  bool ReturnToMenuClose(float dt);

  GameObject* Object(const std::string& objectName) const { return menu::Find(objectsByName, objectName); }

  Vector2D entryMouseWorld;
  std::vector<SpriteComponent*> spriteLayer;
  ColliderManager::List colliderList;
  int mode = 0;
  GameObject* cursor = nullptr;
  std::map<int, std::unique_ptr<MenuPhase>> phases;
  menu::ObjectMap objectsByName;
  std::vector<std::unique_ptr<MenuPanel>> buttons;
  std::vector<OptionToggle> options;
  MenuPhase* currentPhase = nullptr;
  MenuPanel* currentPanel = nullptr;
  float phaseTime = 0.0f;
  int selectedButton = 0;
  int selectedOption = 0;

 private:
  bool LoadMenuFile(const std::string& path);
  void OpenSelected(bool& resume);
  void ClosePanel();
  bool ConfirmationRun(bool restart);
  bool PanelOpen(float dt, const std::vector<GameObject*>& items, GameObject* background, const char* opening,
                 const std::function<void()>& looks);
  bool PanelClose(float dt, const std::vector<GameObject*>& items, GameObject* background, const char* opening,
                  const char* closing, float fadeTime, const std::function<void()>& reset);
  std::vector<GameObject*> StripObjects() const;
  std::vector<GameObject*> ConfirmationItems(const char* header) const;
  std::vector<GameObject*> HowToPlayItems() const;
  std::vector<GameObject*> OptionItems() const;

  // The start indexes as the menu found them: its close gives back exactly
  // this freeze (a score screen or an arena cinematic may hold one).
  struct Freeze {
    unsigned ai = 0;
    unsigned timers = 0;
    unsigned tweens = 0;
    uint32_t physics = 0;
    uint32_t colliders = 0;
    uint32_t spriteLayers = 0;
  };
  static Freeze CurrentFreeze();
  static void Restore(const Freeze& freeze);

  Freeze found;
  // The lesson cards of the signs that were open, hidden while the menu is.
  std::vector<SpriteComponent*> hiddenPictures;
  bool cleanedUp = false;
};

#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flow/BaseState.h"
#include "menus/MenuPanel.h"
#include "menus/MenuPhase.h"
#include "menus/OptionToggle.h"
#include "physics/ColliderManager.h"
#include "render/ParticleSystemManager.h"

class AIComponent;
class SpriteComponent;

// The main menu: the title sequence in five phases, then the navigation
// among five panels (play, how to play, quit, credits, options).
class MainMenuState : public BaseState {
 public:
  // The panels in navigation order; PANEL_COUNT counts them.
  enum PanelIndex : int {
    PANEL_PLAY = 0,
    PANEL_HTP = 1,
    PANEL_QUIT = 2,
    PANEL_CREDITS = 3,
    PANEL_OPTIONS = 4,
    PANEL_COUNT
  };

  ~MainMenuState() override;

  void Update(float) override {}
  void HandleInput(float dt) override;
  // Deletes the menu's objects, empties the button list, the tweens and the
  // cleanup queue. Runs once: as the menu is left, or earlier by the
  // "StartLevel1" action, so that a later deletion of the state never
  // touches what the next state has made.
  void Cleanup() override;
  void PreLoad() override {}
  void PostUnload() override { Cleanup(); }
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override { status = STATE_EXITED; }
  void Init() override;
  void Free() override;

  void BuildPhases();
  void BuildPanels();
  void BuildOptions();
  void HoverButton(GameObject* object);

  // Title phases.
  bool TitleEnter(float dt);
  bool TitleRun(float dt);
  bool TitleExit(float dt);
  bool SlideInRun(float dt);
  bool SlideInExit(float dt);
  bool FlowerRun(float dt);
  bool FlowerExit(float dt);
  bool ButtonsAppearRun(float dt);
  bool ButtonsAppearExit(float dt);
  bool NavigateRun(float dt);
  bool NavigateExit(float dt);

  // Panels.
  bool PlayOpen(float dt);
  bool PlayRun(float dt);
  bool PlayClose(float dt);
  bool QuitOpen(float dt);
  bool QuitRun(float dt);
  bool QuitClose(float dt);
  bool CreditsOpen(float dt);
  bool CreditsRun(float dt);
  bool CreditsClose(float dt);
  bool OptionsOpen(float dt);
  bool OptionsRun(float dt);
  bool OptionsClose(float dt);
  bool HowToPlayOpen(float dt);
  bool HowToPlayRun(float dt);
  bool HowToPlayClose(float dt);

  GameObject* Object(const std::string& objectName) const { return menu::Find(objectsByName, objectName); }

  std::vector<SpriteComponent*> spriteLayer;
  ColliderManager::List colliderList;
  int stateIndex = 0;
  std::map<int, std::unique_ptr<MenuPhase>> phases;
  menu::ObjectMap objectsByName;
  std::vector<std::unique_ptr<MenuPanel>> panels;
  std::vector<OptionToggle> options;
  MenuPhase* currentPhase = nullptr;
  MenuPanel* currentPanel = nullptr;
  float phaseTime = 0.0f;
  int selectedPanel = 0;
  int selectedOption = 0;
  ParticleLayer particleLayer;
  std::vector<AIComponent*> aiList;
  GameObject* cursor = nullptr;

 private:
  void OpenSelectedPanel();
  void NextPhase(int number);
  void ClosePanel();
  // The shared opening and closing over the dimmer; `looks` runs in the
  // fade-in window, `fading` in the fade-out one, `reset` at the end.
  bool DimmedOpen(float dt, const std::vector<GameObject*>& items, GameObject* background,
                  const std::function<void()>& looks);
  bool DimmedClose(float dt, const std::vector<GameObject*>& items, GameObject* background, float fadeTime,
                   const std::function<void()>& fading, const std::function<void()>& reset);
  std::vector<GameObject*> OptionItems() const;
  std::vector<GameObject*> QuitItems() const;
  std::vector<GameObject*> HowToPlayItems() const;

  bool cleanedUp = false;
};

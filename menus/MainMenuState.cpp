/*
 * Runs the main menu as small state machines: numbered phases lead from the title through the
 * intro to button navigation, and an opened panel takes over from the phase until it closes.
 * HandleInput steps the panel or else the phase, and a step returns true when it is done. Phases
 * and panels share the clock phaseTime, so whatever finishes has to leave it at zero for the next.
 * Init registers the state's lists with the engine's managers and builds phases, panels and
 * options from the loaded level; Free and Cleanup take them down.
 */
#include "menus/MainMenuState.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/Easing.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/LevelFactory.h"
#include "engine/TransformComponent.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "menus/ButtonComponent.h"
#include "menus/ButtonManager.h"
#include "platform/SystemDialogs.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/ComplexSpriteComponent.h"
#include "render/SpriteRegistry.h"

using namespace std::placeholders;

namespace {

constexpr float kPi = 3.1415927f;
float SinDeg(float degrees) { return std::sin(degrees * kPi / 180.0f); }

// Objects not named here are hidden when the menu starts, so whatever should show on the title
// needs its name in this list.
bool KeptOnTitle(const std::string& name) {
  static const char* const kKept[] = {"BG_Yorine", "BG_Tree", "WhiteRect", "Logo",
                                      "ButtonPressStart", "Background", "PauseCursor"};
  return std::find_if(std::begin(kKept), std::end(kKept), [&](const char* k) { return name == k; }) !=
         std::end(kKept);
}

// Takes an object that must not be null. Init hides the complex sprites too, while TitleEnter
// leaves them as they are.
void HideSprites(GameObject* object, bool withComplex) {
  if (auto* sprite = object->GetComponent<SpriteComponent>()) sprite->visible = false;
  if (auto* animated = object->GetComponent<AnimationSpriteCom>()) animated->visible = false;
  if (withComplex) {
    if (auto* complex = object->GetComponent<ComplexSpriteComponent>()) complex->visible = false;
  }
}

// The backdrop of a dimmed panel plays its animation named like the object
// (reversed on closing) where its sheet has one.
void PlayBackground(GameObject* background, const std::string& from, const std::string& to) {
  // The callers run this every frame of a transition; testing for the `from` label keeps the
  // animation from starting over once it plays.
  if (menu::Label(background) == from && menu::Holds(background, to)) menu::Play(background, to);
}

void Sound(const char* path, float volume) { menu::PlaySound(path, volume); }

// The order in which ButtonsAppearRun brings the buttons in. Its loop and its start times count on
// five entries.
const char* const kButtonOrder[] = {"ButtonPlay", "ButtonOptions", "ButtonHTP", "ButtonCredits", "ButtonExit"};

}  // namespace

// A destructor does not dispatch to derived classes, and the qualified call makes that plain. If
// Cleanup has run already, this does nothing.
MainMenuState::~MainMenuState() { MainMenuState::Cleanup(); }

void MainMenuState::Init() {
  if (Global::osCursorShown) {
    ShowSystemCursor(false);
    Global::osCursorShown = false;
  }
  Global::camMatrix[3] = 0.0f;
  Global::camMatrix[7] = 0.0f;
  if (spriteLayer.capacity() < 1024) spriteLayer.reserve(1024);
  SpriteRegistry::Instance().AddLayer(spriteLayer);
  ColliderManager::Instance().PushList(&colliderList);

  LevelFactory::Instance().LoadMenuLevel("prefab/levelmenu.json");

  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (SpriteComponent* white = menu::Sprite(factory.FindByName("WhiteRect"))) {
    // The flag is cleared below, so one request gives one flash. Without it the rectangle is
    // hidden, as it is among the objects kept on the title.
    if (Global::mainMenuFlash) {
      TweenSystem::Instance().AddTween<float>(white, &white->alpha, EaseOutCubic, nullptr, 0.0f, 1.0f);
    } else {
      white->visible = false;
    }
  }
  Global::mainMenuFlash = false;

  ScoreManager::Instance().Init();
  ScoreManager::Instance().CreateDoors(true);
  menu::Play(factory.FindByName("ButtonPlay"), "hover");

  AIManager::Instance().lists.push_back(&aiList);
  ParticleSystemManager::Instance().layers.push_back(&particleLayer);

  AudioManager& audio = AudioManager::Instance();
  // Whatever silence the level left behind, the music follows the player's
  // switch here.
  if (audio.IsMusicMuted() == Global::musicOn) audio.ToggleMusicMute();
  audio.FadeInMusic();
  audio.PlayMusic("Resources/Audio/Mainmenu.ogg", 0.4f);

  cursor = factory.CreatePrefab("Prefab/pause_cursor.json");
  if (cursor) {
    cursor->InitializeComponents();
    menu::FollowMouse(cursor);
  }

  BuildPhases();
  for (GameObject* object : objects) {
    if (!KeptOnTitle(object->name)) HideSprites(object, true);
    if (object->name == "BlackRect") {
      object->SetScale(Vector2D(1280.0f, 720.0f));
      // The dimmer starts transparent; DimmedOpen raises it towards 0.3 when a panel opens.
      menu::SetAlpha(object, 0.0f);
    }
    if (object->name == "TutorialButtonArrowRight") {
      if (AnimationSpriteCom* arrow = menu::Animated(object)) arrow->SetFlip(true);
    }
    // When two objects share a name, the later one replaces the earlier in the map. The option and
    // how-to-play steps are handed this map for their lookups.
    objectsByName[object->name] = object;
  }
  BuildPanels();
  BuildOptions();
  phaseTime = 0.0f;
  selectedPanel = 0;
  currentPanel = nullptr;
}

void MainMenuState::Free() {
  SpriteRegistry::Instance().RemoveLayer(spriteLayer);
  AIManager& ai = AIManager::Instance();
  aiList.clear();
  // The manager holds the address of a member of this state, so the entry has to go before the
  // state does. Comparing addresses leaves the lists of other states in place.
  ai.lists.erase(std::remove(ai.lists.begin(), ai.lists.end(), &aiList), ai.lists.end());
  ai.pending.clear();
  ParticleSystemManager::Instance().RemoveLayer(&particleLayer);
  ScoreManager::Instance().Reset();
}

void MainMenuState::Cleanup() {
  // StartLevel1 calls Cleanup directly and the destructor calls it again; the flag makes the
  // second call return.
  if (cleanedUp) return;
  cleanedUp = true;
  GameObjectFactory& factory = GameObjectFactory::Instance();
  // ClearTopObjects works on the list at the top of the stack, so it is called only while that is
  // this state's own. Otherwise it would clear another state's objects.
  if (!factory.objectLists.empty() && factory.objectLists.back() == &objects) factory.ClearTopObjects();
  objectsByName.clear();
  cursor = nullptr;
  ButtonManager::Instance().buttons.clear();
  ColliderManager::Instance().RemoveList(&colliderList);
  // Tweens hold addresses of sprite fields, such as the alpha of the white flash, so none may run
  // on after its object is gone.
  TweenSystem::Instance().Clear();
  CleanupSystem::Instance().Clear();
}

// Fills the table that NextPhase looks numbers up in: 0 title, 1 slide-in, 2 flower, 3 buttons
// appearing, 4 navigation. The exit steps of 0 to 3 name the next number, and MenuStepDone fills
// the place of an enter step with nothing to do. The bound steps hold `this`, so they must not
// outlive the state.
void MainMenuState::BuildPhases() {
  auto add = [&](int number, MenuStep enter, MenuStep run, MenuStep exit) {
    phases[number] = std::make_unique<MenuPhase>(std::move(enter), std::move(run), std::move(exit));
  };
  add(0, std::bind(&MainMenuState::TitleEnter, this, _1), std::bind(&MainMenuState::TitleRun, this, _1),
      std::bind(&MainMenuState::TitleExit, this, _1));
  add(1, MenuStepDone, std::bind(&MainMenuState::SlideInRun, this, _1),
      std::bind(&MainMenuState::SlideInExit, this, _1));
  add(2, MenuStepDone, std::bind(&MainMenuState::FlowerRun, this, _1),
      std::bind(&MainMenuState::FlowerExit, this, _1));
  add(3, MenuStepDone, std::bind(&MainMenuState::ButtonsAppearRun, this, _1),
      std::bind(&MainMenuState::ButtonsAppearExit, this, _1));
  add(4, MenuStepDone, std::bind(&MainMenuState::NavigateRun, this, _1),
      std::bind(&MainMenuState::NavigateExit, this, _1));
  currentPhase = phases[0].get();
}

void MainMenuState::BuildPanels() {
  panels.clear();
  // Sizing the vector first lets each panel go to its own index, whatever the order of the calls.
  // Later code uses the entries without a null test, so each slot needs its panel here.
  panels.resize(PANEL_COUNT);
  auto add = [&](PanelIndex index, const char* button, const char* label, MenuStep enter, MenuStep run,
                 MenuStep exit) {
    panels[index] =
        std::make_unique<MenuPanel>(Object(button), Object(label), std::move(enter), std::move(run), std::move(exit));
  };
  add(PANEL_PLAY, "ButtonPlay", "playText", std::bind(&MainMenuState::PlayOpen, this, _1),
      std::bind(&MainMenuState::PlayRun, this, _1), std::bind(&MainMenuState::PlayClose, this, _1));
  add(PANEL_HTP, "ButtonHTP", "htpText", std::bind(&MainMenuState::HowToPlayOpen, this, _1),
      std::bind(&MainMenuState::HowToPlayRun, this, _1), std::bind(&MainMenuState::HowToPlayClose, this, _1));
  add(PANEL_QUIT, "ButtonExit", "exitText", std::bind(&MainMenuState::QuitOpen, this, _1),
      std::bind(&MainMenuState::QuitRun, this, _1), std::bind(&MainMenuState::QuitClose, this, _1));
  add(PANEL_CREDITS, "ButtonCredits", "creditText", std::bind(&MainMenuState::CreditsOpen, this, _1),
      std::bind(&MainMenuState::CreditsRun, this, _1), std::bind(&MainMenuState::CreditsClose, this, _1));
  add(PANEL_OPTIONS, "ButtonOptions", "optionText", std::bind(&MainMenuState::OptionsOpen, this, _1),
      std::bind(&MainMenuState::OptionsRun, this, _1), std::bind(&MainMenuState::OptionsClose, this, _1));
}

void MainMenuState::BuildOptions() {
  options = OptionToggle::BuildAll();
  selectedOption = 0;
}

void MainMenuState::HandleInput(float dt) {
  menu::FollowMouse(cursor);
  StateManager& states = StateManager::Instance();
  // While a panel is open the phase below it stands still; it goes on once currentPanel is null
  // again.
  if (currentPanel) {
    currentPanel->Step(dt);
  } else if (currentPhase) {
    currentPhase->Step(dt);
  }
  // The play panel may have replaced this state: nothing of it is touched.
  if (states.mainState != this) return;

  InputManager& input = InputManager::Instance();
  AudioManager& audio = AudioManager::Instance();
  if (input.IsKeyTriggered('T')) audio.PlayMusic("Resources/Audio/UnfazedByCalamity.ogg", 1.0f);
  if (input.IsKeyTriggered('Y')) audio.CrossfadeMusic("Resources/Audio/UnfazedByCalamityB.ogg", 0.2f);
  if (input.IsKeyTriggered('U')) audio.CrossfadeMusic("Resources/Audio/UnfazedByCalamity.ogg", 0.2f);
}

void MainMenuState::NextPhase(int number) {
  const auto it = phases.find(number);
  // Only the pointer moves. The phases stay in the map, so an exit step can switch phases while it
  // is itself running. An unknown number keeps the phase but still resets the clock.
  if (it != phases.end()) currentPhase = it->second.get();
  phaseTime = 0.0f;
}

// ---- title phases ----

bool MainMenuState::TitleEnter(float) {
  for (GameObject* object : objects) {
    if (!KeptOnTitle(object->name)) HideSprites(object, false);
  }
  // Shown after the loop, which would hide it again, as its name is not on the kept list.
  if (ScoreManager::Instance().returnToMenu) menu::Show(Object("PauseToMenuLoad"), true);
  return true;
}

bool MainMenuState::TitleRun(float dt) {
  ScoreManager& score = ScoreManager::Instance();
  // On the way back from a level the transition takes up the title's frames; keys are read from
  // the frame after it reports its end.
  if (score.returnToMenu) {
    if (score.MenuEntryTransition(dt, "PauseToMenuLoad")) score.returnToMenu = false;
    return false;
  }
  // The sine of -1 to 1 becomes an alpha of 0 to 1, starting at 0.5. As phaseTime runs five times
  // as fast as real time here, a pulse lasts 2 pi / 5, about 1.26 seconds.
  if (SpriteComponent* prompt = menu::Sprite(Object("ButtonPressStart")))
    prompt->alpha = (std::sin(phaseTime) + 1.0f) * 0.5f;
  phaseTime += 5.0f * dt;
  if (InputManager::Instance().AnyKeyDown()) {
    Sound("Resources/Audio/Enter.wav", 0.2f);
    return true;
  }
  return false;
}

bool MainMenuState::TitleExit(float) {
  menu::Show(Object("ButtonPressStart"), false);
  for (const char* name : {"BG_Yorine", "BG_Tree"}) {
    // The slide-in computes positions from zero, so both start there.
    if (GameObject* object = Object(name)) object->SetPositionX(0.0f);
  }
  NextPhase(1);
  return true;
}

bool MainMenuState::SlideInRun(float dt) {
  constexpr float kTime = 1.15f;
  if (phaseTime < kTime) {
    phaseTime += dt;
    // A quarter of a sine starts fast and settles gently: halfway through the time sin 45 is 0.71,
    // and BG_Yorine is already at about 198 of its 280.
    const float s = SinDeg(90.0f * phaseTime / kTime);
    if (GameObject* yorine = Object("BG_Yorine")) yorine->SetPositionX(280.0f * s);
    if (GameObject* tree = Object("BG_Tree")) tree->SetPositionX(235.0f * s);
    return false;
  }
  Sound("Resources/Audio/MAINMENUFLOWERSPIN.wav", 0.4f);
  return true;
}

bool MainMenuState::SlideInExit(float) {
  if (SpriteComponent* flower = menu::Sprite(Object("ButtonFlower"))) {
    flower->visible = true;
    // Made visible at alpha 0, so FlowerRun can fade it in without a first frame at full strength.
    flower->alpha = 0.0f;
  }
  NextPhase(2);
  return true;
}

bool MainMenuState::FlowerRun(float dt) {
  constexpr float kTime = 1.3f;
  GameObject* flower = Object("ButtonFlower");
  SpriteComponent* sprite = menu::Sprite(flower);
  if (phaseTime < kTime) {
    phaseTime += dt;
    const float s = SinDeg(90.0f * phaseTime / kTime);
    if (sprite) sprite->alpha = s;
    // Turns from -180 to 0 degrees as s goes from 0 to 1; halfway through the time it stands at
    // about -53.
    if (flower) flower->SetAngle(180.0f * s - 180.0f);
    return false;
  }
  // The last timed frame may stop just short of 1, so the full value is set here.
  if (sprite) sprite->alpha = 1.0f;
  return true;
}

bool MainMenuState::FlowerExit(float) {
  for (const char* name : kButtonOrder) {
    if (AnimationSpriteCom* button = menu::Animated(Object(name))) {
      button->visible = true;
      // The zero also marks a button that has not started: ButtonsAppearRun plays its sound on
      // seeing it.
      button->alpha = 0.0f;
    }
  }
  NextPhase(3);
  return true;
}

bool MainMenuState::ButtonsAppearRun(float dt) {
  static const float kStarts[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f};
  phaseTime += dt;
  for (int i = 0; i < 5; ++i) {
    // The first button starts at once, and each other one 0.125 seconds after the one before it.
    if (i > 0 && !(phaseTime > kStarts[i])) continue;
    const float t = phaseTime - kStarts[i];
    GameObject* button = Object(kButtonOrder[i]);
    AnimationSpriteCom* sprite = menu::Animated(button);
    if (i > 0) {
      // A started button puts the one before it at full alpha. As this repeats each frame, it also
      // takes back the dt that the earlier button has just gained.
      if (AnimationSpriteCom* previous = menu::Animated(Object(kButtonOrder[i - 1]))) previous->alpha = 1.0f;
    }
    // The phase ends one second after the last button's start, when phaseTime passes 1.5.
    if (i == 4 && t > 1.0f) {
      if (sprite) sprite->alpha = 1.0f;
      return true;
    }
    if (sprite) {
      // The alpha is near zero only before the first addition below, so each button sounds once.
      if (sprite->alpha < kMenuEpsilon) Sound("Resources/Audio/MAINMENUBUTTONSAPPEAR.wav", 0.8f);
      sprite->alpha += dt;
    }
    if (t <= 1.0f && button) {
      // The sine is added to the current scale frame by frame: positive for the first half second,
      // negative for the second. The button swells and then shrinks by about as much.
      const float grow = SinDeg(360.0f * t);
      const Vector2D scale = button->GetScale();
      button->SetScale(Vector2D(scale.x + grow, scale.y + grow));
    }
  }
  return false;
}

bool MainMenuState::ButtonsAppearExit(float) {
  NextPhase(4);
  menu::Play(Object("ButtonPlay"), "hover");
  menu::Show(Object("playText"), true);
  return true;
}

void MainMenuState::OpenSelectedPanel() {
  if (selectedPanel < 0 || selectedPanel >= static_cast<int>(panels.size())) return;
  currentPanel = panels[selectedPanel].get();
  // The look is set first because PlayButtonLook takes no argument to say which one to play.
  currentPanel->look = LOOK_PRESSED;
  currentPanel->PlayButtonLook();
  Sound("Resources/Audio/Enter.wav", 0.2f);
}

// Handles keys first and then the mouse. Both returns are false, so navigation stays the current
// phase and the way on leads through a panel. A panel opened here gets its first step in the next
// HandleInput.
bool MainMenuState::NavigateRun(float) {
  // The code below indexes the panels without a test, so an incomplete set ends the step here.
  if (panels.size() != PANEL_COUNT) return false;
  InputManager& input = InputManager::Instance();
  if (input.IsKeyTriggered(VK::RETURN)) OpenSelectedPanel();
  // Runs after the selection call, so it reads the selectedPanel that this call left behind and
  // gives the hover look to that panel.
  auto moved = [&] {
    MenuPanel& now = *panels[selectedPanel];
    now.look = LOOK_HOVER;
    now.PlayButtonLook();
    menu::Show(now.label, true);
    Sound("Resources/Audio/Hover.wav", 0.2f);
  };
  if (menu::Pressed('D', VK::RIGHT)) {
    panels[selectedPanel]->SelectNext(selectedPanel);
    moved();
  }
  if (menu::Pressed('A', VK::LEFT)) {
    panels[selectedPanel]->SelectPrevious(selectedPanel);
    moved();
  }
  for (GameObject* object : menu::ObjectsUnderCursor()) {
    // Only the first object with a button counts. Hovering selects it before the release is
    // tested, so a click opens the panel under the cursor.
    if (!object->GetComponent<ButtonComponent>()) continue;
    HoverButton(object);
    if (input.IsMouseReleased()) OpenSelectedPanel();
    break;
  }
  return false;
}

bool MainMenuState::NavigateExit(float) {
  phaseTime = 0.0f;
  return true;
}

void MainMenuState::HoverButton(GameObject* object) {
  int found = -1;
  for (size_t i = 0; i < panels.size(); ++i) {
    if (object && panels[i]->button == object) found = static_cast<int>(i);
  }
  // A button that belongs to no panel leaves the selection as it was.
  if (found < 0 || selectedPanel < 0 || selectedPanel >= static_cast<int>(panels.size())) return;
  if (found != selectedPanel) Sound("Resources/Audio/Hover.wav", 0.2f);
  // The old panel goes idle before the new one gets its hover look. With the cursor resting on the
  // selected button both are the same panel, and the second half restores what the first took
  // away; no sound plays then.
  MenuPanel& old = *panels[selectedPanel];
  old.look = LOOK_IDLE;
  menu::Show(old.label, false);
  old.PlayButtonLook();
  selectedPanel = found;
  MenuPanel& now = *panels[selectedPanel];
  now.look = LOOK_HOVER;
  menu::Show(now.label, true);
  now.PlayButtonLook();
}

// ---- dimmed panels ----

bool MainMenuState::DimmedOpen(float dt, const std::vector<GameObject*>& items, GameObject* background,
                               const std::function<void()>& looks) {
  // A clock near zero marks the first frame, so the sound plays once, provided that the step
  // before left phaseTime at zero.
  if (phaseTime < kMenuEpsilon) Sound("Resources/Audio/SCORESCROLL.wav", 0.4f);
  phaseTime += dt;
  // Resetting the clock here gives DimmedClose its own first frame later on.
  if (phaseTime > 1.7f) {
    phaseTime = 0.0f;
    return true;
  }
  // For the first 0.4 seconds only the backdrop moves. The items and the dimmer then fade in over
  // 1.3 seconds, which end at the 1.7 tested above.
  if (phaseTime > 0.4f) {
    const float s = MenuEase(phaseTime - 0.4f, 1.3f);
    GameObject* dimmer = Object("BlackRect");
    menu::Show(dimmer, true);
    menu::SetAlpha(dimmer, 0.3f * s);
    for (GameObject* item : items) {
      menu::Show(item, true);
      menu::SetAlpha(item, s);
    }
    if (looks) looks();
  }
  menu::Show(background, true);
  if (background) PlayBackground(background, "idle", background->name);
  return false;
}

bool MainMenuState::DimmedClose(float dt, const std::vector<GameObject*>& items, GameObject* background,
                                float fadeTime, const std::function<void()>& fading,
                                const std::function<void()>& reset) {
  if (phaseTime < kMenuEpsilon) Sound("Resources/Audio/SCORESCROLL.wav", 0.4f);
  phaseTime += dt;
  GameObject* dimmer = Object("BlackRect");
  // Between fadeTime and 0.7 seconds neither branch runs, so a short fade waits for the backdrop.
  // The quit panel fades for 0.4 seconds and is taken down after 0.7, while the options panel
  // fades for the whole time.
  if (phaseTime < fadeTime) {
    const float s = MenuEase(phaseTime, fadeTime);
    menu::SetAlpha(dimmer, 0.3f - 0.3f * s);
    for (GameObject* item : items) menu::SetAlpha(item, 1.0f - s);
    if (fading) fading();
  } else if (phaseTime > 0.7f) {
    if (reset) reset();
    for (GameObject* item : items) menu::Show(item, false);
    menu::Show(dimmer, false);
    menu::Show(background, false);
    // DimmedOpen starts the backdrop only from "idle", so without this the next opening would not
    // play it.
    if (menu::Holds(background, "idle")) menu::Play(background, "idle");
    ClosePanel();
    return true;
  }
  if (background) PlayBackground(background, background->name, background->name + "Reverse");
  return false;
}

void MainMenuState::ClosePanel() {
  // The panel object is used again, so its phase goes back to ENTER and the next opening begins
  // with the enter step.
  if (currentPanel) currentPanel->phase = MenuPhase::ENTER;
  currentPanel = nullptr;
  phaseTime = 0.0f;
}

std::vector<GameObject*> MainMenuState::OptionItems() const {
  std::vector<GameObject*> items{Object("OptionHeader")};
  // Each toggle is asked anew on every call, so the list follows whichever object stands for it at
  // the moment.
  for (const OptionToggle& toggle : options) items.push_back(toggle.Shown(objectsByName));
  return items;
}

std::vector<GameObject*> MainMenuState::QuitItems() const {
  return {Object("QuitHeader"), Object("ConfirmationButtonYes"), Object("ConfirmationButtonNo")};
}

std::vector<GameObject*> MainMenuState::HowToPlayItems() const {
  return {Object("HTPHeader"), Object("TutorialButtonArrowLeft"), Object("TutorialButtonArrowRight"),
          Object("PanelButtonClose"), Object("PanelTutorial")};
}

// ---- play ----

bool MainMenuState::PlayOpen(float) {
  Sound("Resources/Audio/Enter.wav", 0.2f);
  menu::Show(Object("DoorLeft"), true);
  menu::Show(Object("DoorRight"), true);
  AudioManager& audio = AudioManager::Instance();
  audio.musicState = 2;
  audio.fadeTime = 0.0f;
  return true;
}

bool MainMenuState::PlayRun(float dt) { return ScoreManager::Instance().StartGameTransition(dt); }

// The new state is made first, so the menu stays if the factory gives nothing back. HandleInput
// compares the main state with `this` after the step to learn that the menu has been replaced.
bool MainMenuState::PlayClose(float) {
  ColliderManager::Instance().RemoveList(&colliderList);
  // Deletes this menu: nothing of it may run after the change.
  if (BaseState* game = StateFactory::Instance().Create("GameState"))
    StateManager::Instance().ChangeState(game);
  return false;
}

// ---- options ----

bool MainMenuState::OptionsOpen(float dt) {
  const std::vector<GameObject*> items = OptionItems();
  return DimmedOpen(dt, items, Object("PanelBG"), [&] {
    // Highlights the first option to match selectedOption, which BuildOptions and the closing of
    // the panel both set to 0.
    if (!options.empty()) menu::Play(options[0].Shown(objectsByName), "hover");
  });
}

bool MainMenuState::OptionsRun(float) { return OptionToggle::Run(options, selectedOption, objectsByName); }

bool MainMenuState::OptionsClose(float dt) {
  const std::vector<GameObject*> items = OptionItems();
  return DimmedClose(dt, items, Object("PanelBG"), 0.7f, nullptr, [&] {
    for (const OptionToggle& toggle : options) menu::Play(toggle.Shown(objectsByName), "idle");
    // Takes back the pressed look that OpenSelectedPanel set, since this button is still the
    // selected one.
    if (selectedPanel >= 0 && selectedPanel < static_cast<int>(panels.size()))
      panels[selectedPanel]->look = LOOK_HOVER;
    selectedOption = 0;
  });
}

// ---- credits ----

bool MainMenuState::CreditsOpen(float dt) {
  constexpr float kTime = 1.3f;
  phaseTime += dt;
  GameObject* credits = Object("CreditsScreen");
  // The credits fade in without dimmer or backdrop. A clock at exactly kTime meets neither branch
  // and waits one more frame; past it, the reset lets CreditsClose count from zero.
  if (phaseTime < kTime) {
    menu::Show(credits, true);
    menu::SetAlpha(credits, MenuEase(phaseTime, kTime));
  } else if (phaseTime > kTime) {
    phaseTime = 0.0f;
    return true;
  }
  return false;
}

bool MainMenuState::CreditsRun(float) {
  if (!InputManager::Instance().AnyKeyDown()) return false;
  Sound("Resources/Audio/Enter.wav", 0.2f);
  return true;
}

bool MainMenuState::CreditsClose(float dt) {
  constexpr float kTime = 0.7f;
  phaseTime += dt;
  GameObject* credits = Object("CreditsScreen");
  if (phaseTime < kTime) {
    menu::SetAlpha(credits, 1.0f - MenuEase(phaseTime, kTime));
  } else if (phaseTime > kTime) {
    menu::Show(credits, false);
    ClosePanel();
    return true;
  }
  return false;
}

// ---- quit ----

bool MainMenuState::QuitOpen(float dt) {
  return DimmedOpen(dt, QuitItems(), Object("ConfirmationBG"), [&] {
    // The looks are set during the fade, so the dialog opens with No highlighted, whatever was
    // chosen the time before.
    menu::Play(Object("ConfirmationButtonYes"), "idle");
    menu::Play(Object("ConfirmationButtonNo"), "hover");
  });
}

bool MainMenuState::QuitRun(float) {
  const menu::Answer answer = menu::ConfirmationChoice(Object("ConfirmationButtonYes"), Object("ConfirmationButtonNo"));
  if (answer == menu::Answer::Yes) {
    Global::quitRequested = true;
    // Only the pointer is cleared; `panels` still owns the panel whose step is running. The false
    // return means the run step has not finished, so no closing fade follows.
    currentPanel = nullptr;
    return false;
  }
  // No ends the run step and lets the panel close; without an answer it stays open.
  return answer == menu::Answer::No;
}

bool MainMenuState::QuitClose(float dt) {
  GameObject* yes = Object("ConfirmationButtonYes");
  GameObject* no = Object("ConfirmationButtonNo");
  return DimmedClose(
      dt, QuitItems(), Object("ConfirmationBG"), 0.4f,
      [&] {
        menu::Play(yes, "idle");
        menu::Play(no, "hover");
      },
      nullptr);
}

// ---- how to play ----

bool MainMenuState::HowToPlayOpen(float dt) {
  return DimmedOpen(dt, HowToPlayItems(), Object("PanelBG"),
                    [&] { menu::Play(Object("TutorialButtonArrowRight"), "hover"); });
}

bool MainMenuState::HowToPlayRun(float) { return menu::HowToPlayRun(objectsByName); }

bool MainMenuState::HowToPlayClose(float dt) {
  return DimmedClose(dt, HowToPlayItems(), Object("PanelBG"), 0.7f, nullptr, [&] {
    menu::Play(Object("PanelButtonClose"), "idle");
    // Going back to page "0" makes the next opening start with the first page.
    menu::Play(Object("PanelTutorial"), "0");
  });
}

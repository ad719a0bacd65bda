/*
 * Freezes the running game by moving each manager's start index past the lists that already exist,
 * then runs a menu of timed steps on top of it. Update steps one thing per frame: the open panel
 * if there is one, otherwise the button strip, otherwise a bare check for the leave keys. Strip
 * and panels share phaseTime, so each timed step must leave it at zero for the next. Confirmed
 * choices are only flagged in ScoreManager; the strip sees the flag once the panel has closed, and
 * then closes the menu. Free undoes the freeze, and Cleanup hands control back to the game.
 */
#include "menus/PauseState.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateManager.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "gameplay/PlayerState.h"
#include "gameplay/TutorialSignComponent.h"
#include "menus/ButtonComponent.h"
#include "menus/ButtonManager.h"
#include "physics/PhysicsManager.h"
#include "platform/PathResolver.h"
#include "platform/SystemDialogs.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/ComplexSpriteComponent.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"

using namespace std::placeholders;

namespace {

constexpr size_t kSpriteReserve = 1024;
// Indexed by ButtonIndex, so the order here must match that enum.
const char* const kButtonNames[] = {"PauseButtonResume", "PauseButtonRestart", "PauseButtonHTP",
                                    "PauseButtonOptions", "PauseButtonMainMenu"};

void Sound(const char* path, float volume) { menu::PlaySound(path, volume); }

// True once a restart or a return to the menu has been confirmed. The strip then closes by itself,
// and Cleanup leaves out the game's cursor and music.
bool RequestPending() {
  const ScoreManager& score = ScoreManager::Instance();
  return score.reloadLevel || score.returnToMenu;
}

void StartMusicFadeOut() {
  AudioManager& audio = AudioManager::Instance();
  audio.musicState = 2;
  audio.fadeTime = 0.0f;
}

}  // namespace

// The qualified call names this class's own Cleanup, since a destructor does not dispatch to
// derived classes. If PostUnload has already run it, cleanedUp makes this call do nothing.
PauseState::~PauseState() { PauseState::Cleanup(); }

PauseState::Freeze PauseState::CurrentFreeze() {
  Freeze freeze;
  freeze.ai = AIManager::Instance().startIndex;
  freeze.timers = TimerManager::Instance().startIndex;
  freeze.tweens = TweenSystem::Instance().startIndex;
  freeze.physics = PhysicsManager::Instance().startIndex;
  freeze.colliders = ColliderManager::Instance().startIndex;
  // Without a renderer the saved layer start stays 0.
  if (const GLRenderSystem* renderer = SpriteRegistry::Instance().renderer) freeze.spriteLayers = renderer->layerStart;
  return freeze;
}

void PauseState::Restore(const Freeze& freeze) {
  AIManager::Instance().startIndex = freeze.ai;
  TimerManager::Instance().startIndex = freeze.timers;
  // Tweens that finished meanwhile may have shortened the list below it.
  TweenSystem& tweens = TweenSystem::Instance();
  // Clamped so the index cannot point past the end: with 5 saved and 3 tweens left, it becomes 3.
  tweens.startIndex = std::min<unsigned>(freeze.tweens, static_cast<unsigned>(tweens.tweens.size()));
  PhysicsManager::Instance().SetStartIndex(freeze.physics);
  ColliderManager::Instance().SetStartIndex(freeze.colliders);
  SpriteRegistry::Instance().SetLayerStart(freeze.spriteLayers);
}

void PauseState::Init() {
  // Everything below keeps being drawn, but nothing of it moves. The menu
  // keeps no AI list: whatever the game makes (an enemy of the frame before)
  // joins the game's own list, frozen with it.
  found = CurrentFreeze();
  for (const auto* objects : GameObjectFactory::Instance().objectLists) {
    for (SpriteComponent* picture : TutorialSignComponent::HideShownPictures(*objects))
      hiddenPictures.push_back(picture);
  }
  AIManager& ai = AIManager::Instance();
  // Each start index becomes the current count, which puts all existing entries below it. The
  // counts are taken before the menu adds its own sprite layer and collider list, so those two are
  // not frozen with the game.
  ai.startIndex = static_cast<unsigned>(ai.lists.size());
  TimerManager& timers = TimerManager::Instance();
  timers.startIndex = static_cast<unsigned>(timers.lists.size());
  TweenSystem& tweens = TweenSystem::Instance();
  tweens.startIndex = static_cast<unsigned>(tweens.tweens.size());
  PhysicsManager::Instance().SetStartIndex(PhysicsManager::Instance().ListCount());
  ColliderManager::Instance().SetStartIndex(ColliderManager::Instance().ListCount());
  SpriteRegistry& sprites = SpriteRegistry::Instance();
  sprites.SetLayerStart(static_cast<uint32_t>(sprites.LayerCount()));

  // Room is reserved before any menu object is made, so the first 1024 sprite pointers fit without
  // the vector reallocating.
  if (spriteLayer.capacity() < kSpriteReserve) spriteLayer.reserve(kSpriteReserve);
  sprites.AddLayer(spriteLayer);
  ColliderManager::Instance().PushList(&colliderList);

  Global::isPause = true;
  Global::windowInactive = false;
  mode = 0;
  if (Global::osCursorShown) {
    ShowSystemCursor(false);
    Global::osCursorShown = false;
  }
  const Vector2D mouse = InputManager::Instance().GetMousePosition();
  // Takes the camera translation off the mouse position: a mouse x of 100 with camMatrix[3] at -40
  // gives 140. Cleanup later ends an unfinished slash at this point, not where the cursor is by
  // then.
  entryMouseWorld = Vector2D(mouse.x - Global::camMatrix[3], mouse.y - Global::camMatrix[7]);
  StartMusicFadeOut();

  cursor = GameObjectFactory::Instance().CreatePrefab("Prefab/pause_cursor.json");
  if (cursor) {
    cursor->InitializeComponents();
    menu::FollowMouse(cursor);
  }
  // The result is not needed here: a failed load leaves currentPhase null, and Update then offers
  // Escape and P alone.
  LoadMenuFile("prefab/PauseMenu.json");
}

// Makes the menu's objects from the JSON list, hides them and files them by name for the panels to
// find. A bad entry is skipped and loading goes on, while a bad file returns false before anything
// is built.
bool PauseState::LoadMenuFile(const std::string& path) {
  const std::optional<std::string> resolved = PathResolver::Instance().Resolve(path);
  std::ifstream file;
  if (resolved) file.open(*resolved, std::ios::binary);
  if (!file) {
    KB_LOG(LOG_ERROR, "Pause menu: cannot read \"" << path << "\"; Escape or P resumes the game");
    return false;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string buffer = bytes.str();
  rapidjson::Document document;
  const std::string why = JSONSerializer::Parse(document, buffer.data(), buffer.size());
  if (!why.empty() || !document.IsObject() || !document.HasMember("objects") || !document["objects"].IsArray()) {
    KB_LOG(LOG_ERROR, "Pause menu: \"" << path << "\" is not a menu file ("
                                       << (why.empty() ? std::string("no \"objects\" array") : why)
                                       << "); Escape or P resumes the game");
    return false;
  }

  // Set up only after the file has passed its checks, because a non-null currentPhase is what
  // tells Update that there is a strip to run.
  BuildMainPanel();
  GameObjectFactory& factory = GameObjectFactory::Instance();
  const rapidjson::Value& list = document["objects"];
  for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
    const rapidjson::Value& entry = list[i];
    if (!entry.IsObject() || !entry.HasMember("Src") || !entry["Src"].IsString()) {
      KB_LOG(LOG_ERROR, "Pause menu: \"objects\"[" << i << "] has no \"Src\" path; skipped");
      continue;
    }
    GameObject* object = factory.CreatePrefab(entry["Src"].GetString());
    // An object that could not be made gets no entry in objectsByName, so later lookups by its
    // name find nothing stored.
    if (!object) continue;
    object->InitializeComponents();
    const rapidjson::Value* position = entry.HasMember("Position") ? &entry["Position"] : nullptr;
    if (position && position->IsArray() && position->Size() >= 2 && (*position)[0].IsNumber() &&
        (*position)[1].IsNumber()) {
      object->SetPositionX(static_cast<float>((*position)[0].GetDouble()));
      object->SetPositionY(static_cast<float>((*position)[1].GetDouble()));
    } else {
      KB_LOG(LOG_WARNING, "Pause menu: \"objects\"[" << i << "] has no [x, y] \"Position\"; kept where it is");
    }
    // All three kinds of picture start hidden; the opening steps show them when their turn comes.
    if (auto* sprite = object->GetComponent<SpriteComponent>()) sprite->visible = false;
    if (auto* animated = object->GetComponent<AnimationSpriteCom>()) animated->visible = false;
    if (auto* complex = object->GetComponent<ComplexSpriteComponent>()) complex->visible = false;
    if (object->name == "BlackRect") {
      // The dimmer spans 1280 by 720 and starts fully transparent, since MainPanelOpen raises its
      // alpha from zero.
      if (auto* sprite = object->GetComponent<SpriteComponent>()) sprite->alpha = 0.0f;
      object->SetScale(Vector2D(1280.0f, 720.0f));
    }
    if (object->name == "TutorialButtonArrowRight") {
      if (auto* arrow = object->GetComponent<AnimationSpriteCom>()) arrow->SetFlip(true);
    }
    // With two objects of the same name the later one takes the entry, and the earlier one can no
    // longer be reached through the map.
    objectsByName[object->name] = object;
  }
  // Has to follow the loop, because each button panel looks up its object by name as it is built.
  BuildButtons();
  BuildOptions();
  currentPanel = nullptr;
  phaseTime = 0.0f;
  selectedButton = 0;
  return true;
}

void PauseState::Free() {
  // The menu's own layer and collider list go first, then the start indexes return to what Init
  // found.
  SpriteRegistry::Instance().RemoveLayer(spriteLayer);
  ColliderManager::Instance().RemoveList(&colliderList);
  Restore(found);
  // These are plain pointers gathered in Init, so the sign components must still exist at this
  // point.
  for (SpriteComponent* picture : hiddenPictures) picture->visible = true;
  hiddenPictures.clear();
  ButtonManager::Instance().buttons.clear();
  objectsByName.clear();
  // The menu's objects are not destroyed here; only the pointers to them are dropped.
  cursor = nullptr;
}

void PauseState::Cleanup() {
  if (cleanedUp) return;
  cleanedUp = true;
  // Read once, so the cursor and the music follow the same decision. After a plain resume both
  // come back; after a confirmed restart or return neither does.
  const bool pending = RequestPending();
  if (!pending) {
    if (AnimationSpriteCom* gameCursor = menu::Animated(GameObjectFactory::Instance().FindByName("Cursor")))
      gameCursor->visible = true;
  }
  Global::isPause = false;
  if (Global::osCursorShown) {
    ShowSystemCursor(false);
    Global::osCursorShown = false;
  }
  // A stroke being drawn when the menu opened ends where the cursor was then.
  if (auto* game = dynamic_cast<GameState*>(StateManager::Instance().mainState)) {
    GameObject* player = game->playerState ? game->playerState->player : nullptr;
    if (auto* slash = player ? player->GetComponent<PlayerSlashBehaviour>() : nullptr) slash->Release(entryMouseWorld);
  }
  if (!pending) AudioManager::Instance().FadeInMusic();
}

void PauseState::Close() {
  // Overlays above the menu must go first, because PopSubState is called without saying which
  // state is meant.
  PopSubStatesToPauseState();
  StateManager::Instance().PopSubState();
}

void PauseState::PopSubStatesToPauseState() {
  StateManager& manager = StateManager::Instance();
  while (!manager.subStates.empty() && manager.subStates.back()->name != "PauseState") manager.PopSubState();
}

void PauseState::BuildMainPanel() {
  // The three steps are bound to this object, so the phase must not outlive it. The map owns the
  // phase and currentPhase only borrows it.
  phases[0] = std::make_unique<MenuPhase>(std::bind(&PauseState::MainPanelOpen, this, _1),
                                          std::bind(&PauseState::MainPanelRun, this, _1),
                                          std::bind(&PauseState::MainPanelClose, this, _1));
  currentPhase = phases[0].get();
}

// Panels are appended in ButtonIndex order, because selectedButton serves both as a position in
// this vector and as an enum value. Adding them in another order would make a button open the
// wrong panel.
void PauseState::BuildButtons() {
  buttons.clear();
  auto add = [&](int index, MenuStep enter, MenuStep run, MenuStep exit) {
    buttons.push_back(
        std::make_unique<MenuPanel>(Object(kButtonNames[index]), nullptr, std::move(enter), std::move(run),
                                    std::move(exit)));
  };
  // Resume has no steps: OpenSelected reports it through its flag and does not make it the current
  // panel.
  add(RESUME, nullptr, nullptr, nullptr);
  add(RESTART, std::bind(&PauseState::RestartOpen, this, _1), std::bind(&PauseState::RestartRun, this, _1),
      std::bind(&PauseState::RestartClose, this, _1));
  add(HOW_TO_PLAY, std::bind(&PauseState::HowToPlayOpen, this, _1), std::bind(&PauseState::HowToPlayRun, this, _1),
      std::bind(&PauseState::HowToPlayClose, this, _1));
  add(OPTIONS, std::bind(&PauseState::OptionsOpen, this, _1), std::bind(&PauseState::OptionsRun, this, _1),
      std::bind(&PauseState::OptionsClose, this, _1));
  add(MAIN_MENU, std::bind(&PauseState::ReturnToMenuOpen, this, _1),
      std::bind(&PauseState::ReturnToMenuRun, this, _1), std::bind(&PauseState::ReturnToMenuClose, this, _1));
}

void PauseState::BuildOptions() {
  options = OptionToggle::BuildAll();
  selectedOption = 0;
}

void PauseState::Update(float dt) {
  menu::FollowMouse(cursor);
  // While a panel is open the strip is not stepped, so its phase waits where it was and goes on
  // when ClosePanel clears currentPanel.
  if (currentPanel) {
    currentPanel->Step(dt);
  } else if (currentPhase) {
    currentPhase->Step(dt);
  } else {
    // Without its screen the menu can still be left.
    InputManager& input = InputManager::Instance();
    if (input.IsKeyTriggered(VK::ESCAPE) || input.IsKeyTriggered('P')) Close();
  }
}

// The background and the five buttons, which slide together. Missing objects can appear as null
// entries, so callers test them before moving them.
std::vector<GameObject*> PauseState::StripObjects() const {
  std::vector<GameObject*> strip{Object("PauseMenuBG")};
  for (const char* name : kButtonNames) strip.push_back(Object(name));
  return strip;
}

// ---- the strip ----

bool PauseState::MainPanelOpen(float dt) {
  Global::isPause = true;
  // phaseTime is still zero on the first frame of the step, so the sound starts with the slide and
  // does not repeat once time has moved on.
  if (phaseTime < kMenuEpsilon) Sound("Resources/Audio/SCORESCROLL.wav", 0.4f);
  phaseTime += dt;
  if (phaseTime < 0.7f) {
    const float s = MenuEase(phaseTime, 0.7f);
    GameObject* dimmer = Object("BlackRect");
    menu::Show(dimmer, true);
    menu::SetAlpha(dimmer, 0.3f * s);
    for (GameObject* object : StripObjects()) {
      if (!object) continue;
      menu::Show(object, true);
      menu::SetAlpha(object, 1.0f);
      // Slides the strip from 430 to 285 as s goes from 0 to 1; at s = 0.5 it stands at 357.5.
      // MainPanelClose runs the same path backwards.
      object->SetPositionY(430.0f - 145.0f * s);
    }
    // Matches selectedButton, which loading set to 0, the Resume button.
    menu::Play(Object("PauseButtonResume"), "hover");
    return false;
  }
  // A time of exactly 0.7 meets neither test and simply waits for another frame. The reset lets
  // the closing step start from zero.
  if (phaseTime > 0.7f) {
    phaseTime = 0.0f;
    return true;
  }
  return false;
}

// Shared by Enter and the mouse click. Resume is handed back through the flag so the caller can
// end the strip's run step; any other button becomes the current panel, which Update steps from
// the next frame on.
void PauseState::OpenSelected(bool& resume) {
  if (selectedButton < 0 || selectedButton >= static_cast<int>(buttons.size())) return;
  MenuPanel& chosen = *buttons[selectedButton];
  chosen.look = LOOK_PRESSED;
  chosen.PlayButtonLook();
  Sound("Resources/Audio/Enter.wav", 0.2f);
  if (selectedButton == RESUME) {
    resume = true;
  } else {
    currentPanel = &chosen;
  }
}

bool PauseState::MainPanelRun(float) {
  // Returning true ends the run step and leads to MainPanelClose. A confirmed choice arrives here
  // only after its panel has finished closing, as the strip stands still until then.
  if (RequestPending()) return true;
  InputManager& input = InputManager::Instance();
  if (input.IsKeyTriggered(VK::ESCAPE)) return true;
  if (input.IsKeyTriggered('P')) return true;
  // The moves below wrap at 5 and index the vector without a range check, so they need the
  // complete set.
  if (buttons.size() != 5) return false;

  bool resume = false;
  if (input.IsKeyTriggered(VK::RETURN)) {
    OpenSelected(resume);
    if (resume) return true;
  }
  auto move = [&](int to) {
    buttons[selectedButton]->look = LOOK_IDLE;
    buttons[selectedButton]->PlayButtonLook();
    selectedButton = to;
    buttons[selectedButton]->look = LOOK_HOVER;
    buttons[selectedButton]->PlayButtonLook();
    Sound("Resources/Audio/Hover.wav", 0.2f);
  };
  // The remainder wraps the selection: right from 4 gives 5 % 5 = 0, and left from 0 gives 4 % 5 =
  // 4. Adding 4 instead of subtracting 1 keeps the left side from going negative.
  if (menu::Pressed('D', VK::RIGHT)) move((selectedButton + 1) % 5);
  if (menu::Pressed('A', VK::LEFT)) move((selectedButton + 4) % 5);

  for (GameObject* object : menu::ObjectsUnderCursor()) {
    if (!object->GetComponent<ButtonComponent>()) continue;
    // Selecting before the release test makes a click open the button under the cursor, even if
    // the keys had chosen another. The loop stops at the first object with a button component.
    SelectButton(object);
    if (input.IsMouseReleased()) {
      OpenSelected(resume);
      if (resume) return true;
    }
    break;
  }
  return false;
}

// Moves the highlight to the panel that owns this object. An object that belongs to no panel
// leaves the selection as it was.
void PauseState::SelectButton(GameObject* object) {
  int found = -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (object && buttons[i]->button == object) found = static_cast<int>(i);
  }
  if (found < 0 || selectedButton < 0 || selectedButton >= static_cast<int>(buttons.size())) return;
  // This runs on every frame the cursor rests on a button, so the sound is kept for a real change.
  if (found != selectedButton) Sound("Resources/Audio/Hover.wav", 0.2f);
  buttons[selectedButton]->look = LOOK_IDLE;
  buttons[selectedButton]->PlayButtonLook();
  selectedButton = found;
  buttons[selectedButton]->look = LOOK_HOVER;
  buttons[selectedButton]->PlayButtonLook();
}

bool PauseState::MainPanelClose(float dt) {
  if (phaseTime < kMenuEpsilon) Sound("Resources/Audio/SCORESCROLL.wav", 0.4f);
  phaseTime += dt;
  if (phaseTime < 0.7f) {
    const float s = MenuEase(phaseTime, 0.7f);
    // Fades the dimmer from 0.3 back to 0; at s = 0.5 its alpha is 0.15.
    menu::SetAlpha(Object("BlackRect"), 0.3f - 0.3f * s);
    for (GameObject* object : StripObjects()) {
      if (object) object->SetPositionY(285.0f + 145.0f * s);
    }
    menu::Play(Object("PauseButtonResume"), "hover");
    return false;
  }
  // Written as a negated test so that a time of exactly 0.7 also waits one more frame.
  if (!(phaseTime > 0.7f)) return false;
  std::vector<GameObject*> all = StripObjects();
  all.push_back(Object("BlackRect"));
  for (GameObject* object : all) {
    menu::Show(object, false);
    menu::SetAlpha(object, 0.0f);
  }
  // Must come before Close, because this is a member and the state may not be touched after the
  // pop.
  phaseTime = 0.0f;
  // Pops and retires this state: nothing of it is touched afterwards.
  Close();
  // Not a member of this state, so it can still be written here.
  Global::isPause = false;
  return true;
}

// ---- panels ----

void PauseState::ClosePanel() {
  // Rewound so that choosing the same button again begins with its opening step. Clearing
  // currentPanel then gives the next frame back to the strip.
  if (currentPanel) currentPanel->phase = MenuPhase::ENTER;
  currentPanel = nullptr;
  phaseTime = 0.0f;
}

bool PauseState::PanelOpen(float dt, const std::vector<GameObject*>& items, GameObject* background,
                           const char* opening, const std::function<void()>& looks) {
  if (phaseTime < kMenuEpsilon) Sound("Resources/Audio/SCORESCROLL.wav", 0.4f);
  phaseTime += dt;
  if (phaseTime > 0.4f && phaseTime < 1.7f) {
    const float s = MenuEase(phaseTime - 0.4f, 1.3f);
    for (GameObject* item : items) {
      menu::Show(item, true);
      menu::SetAlpha(item, s);
    }
    // Called on each frame of the fade, so the starting highlights hold until the run step takes
    // over.
    if (looks) looks();
  }
  if (phaseTime > 1.7f) {
    phaseTime = 0.0f;
    return true;
  }
  menu::Show(background, true);
  // Started only from "idle", so the animation is not restarted on each frame.
  if (menu::Label(background) == "idle" && menu::Holds(background, opening)) menu::Play(background, opening);
  return false;
}

// Common closing of all four panels. Items fade out within fadeTime, but the step lasts just over
// 0.7 seconds in every case, so the confirmations, which fade in 0.4, leave the background alone
// for the rest.
bool PauseState::PanelClose(float dt, const std::vector<GameObject*>& items, GameObject* background,
                            const char* opening, const char* closing, float fadeTime,
                            const std::function<void()>& reset) {
  if (phaseTime < kMenuEpsilon) Sound("Resources/Audio/SCORESCROLL.wav", 0.4f);
  phaseTime += dt;
  if (phaseTime < fadeTime) {
    const float s = MenuEase(phaseTime, fadeTime);
    for (GameObject* item : items) menu::SetAlpha(item, 1.0f - s);
  }
  if (phaseTime > 0.7f) {
    if (reset) reset();
    menu::Show(background, false);
    // PanelOpen starts its animation only from "idle", so without this the next opening would not
    // play it.
    if (menu::Holds(background, "idle")) menu::Play(background, "idle");
    ClosePanel();
    return true;
  }
  // Once the closing animation is playing the label no longer equals the opening one, so it is
  // started a single time.
  if (menu::Label(background) == opening && menu::Holds(background, closing)) menu::Play(background, closing);
  return false;
}

std::vector<GameObject*> PauseState::ConfirmationItems(const char* header) const {
  return {Object(header), Object("ConfirmationButtonYes"), Object("ConfirmationButtonNo")};
}

std::vector<GameObject*> PauseState::HowToPlayItems() const {
  return {Object("HTPHeader"), Object("TutorialButtonArrowLeft"), Object("TutorialButtonArrowRight"),
          Object("PanelButtonClose"), Object("PanelTutorial")};
}

// Picks the tick or the cross of each row by its present setting. The list is built anew on each
// call, so closing fades the pictures that match any switches flipped meanwhile.
std::vector<GameObject*> PauseState::OptionItems() const {
  std::vector<GameObject*> items{Object("OptionHeader")};
  for (const OptionToggle& toggle : options) items.push_back(toggle.Shown(objectsByName));
  return items;
}

bool PauseState::ConfirmationRun(bool restart) {
  const menu::Answer answer = menu::ConfirmationChoice(Object("ConfirmationButtonYes"), Object("ConfirmationButtonNo"));
  // No ends the step with nothing requested, and while there is no answer yet the step goes on.
  if (answer != menu::Answer::Yes) return answer == menu::Answer::No;
  ScoreManager& score = ScoreManager::Instance();
  if (restart) {
    score.reloadLevel = true;
  } else {
    score.returnToMenu = true;
    // Set only for the return to the menu; a restart leaves it as it is.
    score.enabled = true;
  }
  score.step = SCORE_DOORS_CLOSE;
  // The music fades out for either request, and Cleanup does not fade it back in while the request
  // is pending.
  StartMusicFadeOut();
  return true;
}

bool PauseState::RestartOpen(float dt) {
  return PanelOpen(dt, ConfirmationItems("RestartHeader"), Object("ConfirmationBG"), "ConfirmationBG", [&] {
    menu::Play(Object("ConfirmationButtonYes"), "idle");
    // No starts highlighted, in line with the same choice in ReturnToMenuOpen.
    menu::Play(Object("ConfirmationButtonNo"), "hover");
  });
}

bool PauseState::RestartRun(float) { return ConfirmationRun(true); }

bool PauseState::RestartClose(float dt) {
  const std::vector<GameObject*> items = ConfirmationItems("RestartHeader");
  // The lambda refers to the local items. That works because PanelClose calls it before returning
  // and does not keep it.
  return PanelClose(dt, items, Object("ConfirmationBG"), "ConfirmationBG", "ConfirmationBGReverse", 0.4f, [&] {
    for (GameObject* item : items) menu::Show(item, false);
  });
}

bool PauseState::ReturnToMenuOpen(float dt) {
  return PanelOpen(dt, ConfirmationItems("ReturnMenuHeader"), Object("ConfirmationBG"), "ConfirmationBG", [&] {
    menu::Play(Object("ConfirmationButtonYes"), "idle");
    menu::Play(Object("ConfirmationButtonNo"), "hover");
  });
}

bool PauseState::ReturnToMenuRun(float) { return ConfirmationRun(false); }

bool PauseState::ReturnToMenuClose(float dt) {
  const std::vector<GameObject*> items = ConfirmationItems("ReturnMenuHeader");
  return PanelClose(dt, items, Object("ConfirmationBG"), "ConfirmationBG", "ConfirmationBGReverse", 0.4f, [&] {
    for (GameObject* item : items) menu::Show(item, false);
  });
}

bool PauseState::HowToPlayOpen(float dt) {
  return PanelOpen(dt, HowToPlayItems(), Object("PanelBG"), "PanelBG",
                   [&] { menu::Play(Object("TutorialButtonArrowRight"), "hover"); });
}

bool PauseState::HowToPlayRun(float) { return menu::HowToPlayRun(objectsByName); }

// Fades over the full 0.7 seconds, then hides the items and puts the tutorial back on animation
// "0", so the next visit does not start on the page last viewed.
bool PauseState::HowToPlayClose(float dt) {
  const std::vector<GameObject*> items = HowToPlayItems();
  return PanelClose(dt, items, Object("PanelBG"), "PanelBG", "PanelBGReverse", 0.7f, [&] {
    for (GameObject* item : items) menu::Show(item, false);
    menu::Play(Object("PanelButtonClose"), "idle");
    menu::Play(Object("PanelTutorial"), "0");
  });
}

bool PauseState::OptionsOpen(float dt) {
  return PanelOpen(dt, OptionItems(), Object("PanelBG"), "PanelBG", [&] {
    // The first row is highlighted to match selectedOption, which is 0 after loading and after
    // each close.
    if (!options.empty()) menu::Play(options[0].Shown(objectsByName), "hover");
  });
}

bool PauseState::OptionsRun(float) { return OptionToggle::Run(options, selectedOption, objectsByName); }

bool PauseState::OptionsClose(float dt) {
  const std::vector<GameObject*> items = OptionItems();
  return PanelClose(dt, items, Object("PanelBG"), "PanelBG", "PanelBGReverse", 0.7f, [&] {
    menu::Show(Object("OptionHeader"), false);
    // Each shown picture returns to "idle" before it is hidden, so the highlighted row does not
    // keep its hover look for the next opening.
    for (const OptionToggle& toggle : options) {
      GameObject* shown = toggle.Shown(objectsByName);
      menu::Play(shown, "idle");
      menu::Show(shown, false);
    }
    selectedOption = 0;
  });
}

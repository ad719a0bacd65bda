/*
 * Drives menu buttons and the screens they open, and gathers the helpers through which the menus
 * find, show and animate objects. A panel moves through enter, run and exit as its steps report
 * done, while its look picks the button's animation. The confirmation and tutorial screens keep no
 * state of their own: the name last played on a button, read back through Label, records what is
 * highlighted. Both handle keys first, then the cursor, then activation, so a click acts on the
 * highlight set in the same frame.
 */
#include "menus/MenuPanel.h"

#include <cstdlib>
#include <utility>

#include "engine/ObjectTag.h"
#include "engine/ScreenLayout.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/InputManager.h"
#include "render/SceneQueries.h"
#include "engine/TransformComponent.h"
#include "menus/MainMenuState.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/ComplexSpriteComponent.h"
#include "render/SpriteRegistry.h"

namespace {
const char* LookName(int look) {
  switch (look) {
    case LOOK_HOVER:
      return "hover";
    case LOOK_PRESSED:
      return "pressed";
    default:
      return "idle";
  }
}
// Pages run from 0 to 7, and each number is also the name of that page's animation on the tutorial
// sprite.
constexpr int kTutorialPages = 8;
}  // namespace

MenuPanel::MenuPanel(GameObject* buttonObject, GameObject* labelObject, MenuStep enterStep, MenuStep runStep,
                     MenuStep exitStep)
    : button(buttonObject),
      label(labelObject),
      enter(std::move(enterStep)),
      run(std::move(runStep)),
      exit(std::move(exitStep)) {}

// An unset step counts as not done, so it holds the panel in that phase instead of skipping it. A
// finished exit leaves the phase at EXIT, so opening the panel again needs the phase set back to
// ENTER from outside.
bool MenuPanel::Step(float dt) {
  switch (phase) {
    case MenuPhase::ENTER: {
      const bool done = enter && enter(dt);
      if (done) phase = MenuPhase::RUN;
      return done;
    }
    case MenuPhase::RUN: {
      const bool done = run && run(dt);
      if (done) phase = MenuPhase::EXIT;
      return done;
    }
    default:
      return exit && exit(dt);
  }
}

void MenuPanel::PlayButtonLook() {
  if (AnimationSpriteCom* sprite = menu::Animated(button)) sprite->Play(LookName(look), false, true);
}

// The look has to be set before PlayButtonLook reads it. Just the one sprite picked by Sprite() is
// hidden, unlike Show, which covers them all.
void MenuPanel::Deselect() {
  look = LOOK_IDLE;
  if (SpriteComponent* sprite = menu::Sprite(label)) sprite->visible = false;
  PlayButtonLook();
}

// Wraps from 4 to 0. This changes the panel being left; giving the newly selected one its hover
// look is up to the caller.
void MenuPanel::SelectNext(int& index) {
  index = (index + 1) % MainMenuState::PANEL_COUNT;
  Deselect();
}

// Adding the count first keeps the operand from going negative: index 0 becomes (0 + 5 - 1) % 5 =
// 4, where -1 % 5 would give -1.
void MenuPanel::SelectPrevious(int& index) {
  index = (index + MainMenuState::PANEL_COUNT - 1) % MainMenuState::PANEL_COUNT;
  Deselect();
}

namespace menu {

GameObject* Find(const ObjectMap& objects, const std::string& name) {
  const auto it = objects.find(name);
  return it == objects.end() ? nullptr : it->second;
}

SpriteComponent* Sprite(GameObject* object) {
  if (!object) return nullptr;
  if (SpriteComponent* sprite = object->GetComponent<SpriteComponent>()) return sprite;
  const std::vector<SpriteComponent*> all = object->GetSpriteComponents();
  return all.empty() ? nullptr : all.front();
}

AnimationSpriteCom* Animated(GameObject* object) {
  return object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
}

void Show(GameObject* object, bool visible) {
  if (!object) return;
  for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->visible = visible;
}

void SetAlpha(GameObject* object, float alpha) {
  if (!object) return;
  for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->alpha = alpha;
}

// The animated sprite wins, and the multi-frame one is tried when there is none. Holds and Label
// search in the same order, so the three speak of the same sprite; keep them in step.
void Play(GameObject* object, const std::string& animation) {
  if (!object) return;
  if (AnimationSpriteCom* sprite = object->GetComponent<AnimationSpriteCom>()) {
    sprite->Play(animation, false, true);
  } else if (ComplexSpriteComponent* complex = object->GetComponent<ComplexSpriteComponent>()) {
    complex->PlayAnimation(animation, false);
  }
}

bool Holds(GameObject* object, const std::string& animation) {
  if (!object) return false;
  if (AnimationSpriteCom* sprite = object->GetComponent<AnimationSpriteCom>())
    return sprite->FindAnimation(animation) != nullptr;
  if (ComplexSpriteComponent* complex = object->GetComponent<ComplexSpriteComponent>())
    return complex->FindAnimation(animation) != nullptr;
  return false;
}

// The empty name matches no look, so a missing button cannot read as highlighted.
std::string Label(GameObject* object) {
  if (!object) return "";
  if (AnimationSpriteCom* sprite = object->GetComponent<AnimationSpriteCom>()) return sprite->GetPlayLabel();
  if (ComplexSpriteComponent* complex = object->GetComponent<ComplexSpriteComponent>()) return complex->GetPlayLabel();
  return "";
}

void PlaySound(const char* path, float volume) { AudioManager::Instance().PlaySound(path, volume); }

bool Pressed(int letter, int arrow) {
  InputManager& input = InputManager::Instance();
  return input.IsKeyTriggered(letter) || input.IsKeyTriggered(arrow);
}

Answer ConfirmationChoice(GameObject* yes, GameObject* no) {
  InputManager& input = InputManager::Instance();
  // With two answers a step either way is a swap, so all four keys share one branch. The swap
  // starts from the answer on "hover"; with neither on it, no look changes.
  if (input.IsKeyTriggered('A') || input.IsKeyTriggered(VK::LEFT) || input.IsKeyTriggered('D') ||
      input.IsKeyTriggered(VK::RIGHT)) {
    PlaySound("Resources/Audio/Hover.wav", 0.2f);
    if (yes && Label(yes) == "hover") {
      Play(yes, "idle");
      Play(no, "hover");
    } else if (no && Label(no) == "hover") {
      Play(no, "idle");
      Play(yes, "hover");
    }
  }
  // Coming after the keys, the cursor wins when both act in one frame. The look is replayed on
  // each frame over an answer, so the sound is tied to the change into "hover".
  bool overAnswer = false;
  for (GameObject* object : ObjectsUnderCursor()) {
    if (object != yes && object != no) continue;
    if (Label(object) != "hover") PlaySound("Resources/Audio/Hover.wav", 0.2f);
    Play(object, "hover");
    Play(object == yes ? no : yes, "idle");
    overAnswer = true;
    break;
  }
  // Enter counts wherever the cursor is, a mouse release just over an answer, so a click on empty
  // space takes nothing.
  if (!input.IsKeyTriggered(VK::RETURN) && !(overAnswer && input.IsMouseReleased())) return Answer::None;
  PlaySound("Resources/Audio/Back.wav", 0.2f);
  if (yes && Label(yes) == "hover") {
    PlaySound("Resources/Audio/Enter.wav", 0.2f);
    Play(yes, "pressed");
    return Answer::Yes;
  }
  if (no && Label(no) == "hover") {
    PlaySound("Resources/Audio/Back.wav", 0.4f);
    Play(no, "pressed");
    return Answer::No;
  }
  return Answer::None;
}

std::vector<GameObject*> ObjectsUnderCursor() {
  const std::vector<std::vector<SpriteComponent*>*> layers = SpriteRegistry::Instance().GetLayers();
  return GetObjectsAtPoint(layers, ObjectTag::Any, InputManager::Instance().GetMousePosition());
}

void FollowMouse(GameObject* cursor) {
  TransformComponent* transform = cursor ? cursor->GetComponent<TransformComponent>() : nullptr;
  if (!transform) return;
  // The cursor is screen-fixed: it stands where the mouse is on the design screen.
  const Vector2D mouse = ScreenLayout::ToDesign(InputManager::Instance().GetMousePosition());
  transform->position.x = mouse.x;
  transform->position.y = mouse.y;
  transform->UpdateMatrix();
}

int TutorialPage(GameObject* tutorial) {
  // A name without a leading number counts as the first page.
  return std::atoi(Label(tutorial).c_str());
}

bool HowToPlayRun(const ObjectMap& objects) {
  GameObject* left = Find(objects, "TutorialButtonArrowLeft");
  GameObject* right = Find(objects, "TutorialButtonArrowRight");
  GameObject* close = Find(objects, "PanelButtonClose");
  GameObject* tutorial = Find(objects, "PanelTutorial");
  // The inner remainder can be negative, and adding the page count brings it back into range: page
  // 0 turned by -1 gives -1, then (-1 + 8) % 8 = 7. Page 7 turned by 1 gives 0.
  auto turn = [&](int by) {
    const int page = ((TutorialPage(tutorial) + by) % kTutorialPages + kTutorialPages) % kTutorialPages;
    Play(tutorial, std::to_string(page));
  };
  // Setting the other two to idle keeps a single control on "hover", which the activation checks
  // below rely on.
  auto highlight = [&](GameObject* chosen) {
    for (GameObject* control : {left, right, close}) Play(control, control == chosen ? "hover" : "idle");
  };
  auto hoverSound = [] { PlaySound("Resources/Audio/Hover.wav", 0.2f); };

  // The side keys turn the page at once and leave their arrow highlighted, so Enter then turns one
  // more the same way.
  if (Pressed('A', VK::LEFT)) {
    highlight(left);
    hoverSound();
    turn(-1);
  }
  if (Pressed('D', VK::RIGHT)) {
    highlight(right);
    hoverSound();
    turn(1);
  }
  if (Pressed('S', VK::DOWN)) {
    highlight(close);
    hoverSound();
  }
  if (Pressed('W', VK::UP)) {
    highlight(right);
    hoverSound();
  }

  bool overControl = false;
  for (GameObject* object : ObjectsUnderCursor()) {
    if (object != left && object != right && object != close) continue;
    if (Label(object) != "hover") hoverSound();
    highlight(object);
    overControl = true;
    break;
  }

  InputManager& input = InputManager::Instance();
  const bool activated = input.IsKeyTriggered(VK::RETURN) || (overControl && input.IsMouseReleased());
  if (!activated) return false;
  // A turned page keeps the panel open; the close button alone reports done. The arrow now reads
  // "pressed", so another turn by Enter needs it highlighted again, which a cursor resting on it
  // does each frame.
  if (left && Label(left) == "hover") {
    Play(left, "pressed");
    turn(-1);
    return false;
  }
  if (right && Label(right) == "hover") {
    Play(right, "pressed");
    turn(1);
    return false;
  }
  if (close && Label(close) == "hover") {
    Play(close, "pressed");
    PlaySound("Resources/Audio/Back.wav", 0.4f);
    return true;
  }
  return false;
}

}  // namespace menu

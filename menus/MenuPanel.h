#pragma once
#include <map>
#include <string>
#include <vector>

#include "menus/MenuPhase.h"

class AnimationSpriteCom;
class GameObject;
class SpriteComponent;

enum ButtonLook : int { LOOK_IDLE = 0, LOOK_HOVER = 1, LOOK_PRESSED = 2 };

// One button of a menu with the screen it opens: the same three steps as a
// phase, plus the button, its label (may be null) and the button's look.
class MenuPanel {
 public:
  MenuPanel(GameObject* button, GameObject* label, MenuStep enter, MenuStep run, MenuStep exit);

  bool Step(float dt);
  // Plays the look's animation without restarting one already playing.
  void PlayButtonLook();
  // Called on the panel losing the selection: moves the index over the five
  // panels of a menu and puts this one back to idle with its label hidden.
  void SelectNext(int& index);
  void SelectPrevious(int& index);

  GameObject* button = nullptr;
  GameObject* label = nullptr;
  MenuStep enter;
  MenuStep run;
  MenuStep exit;
  int look = LOOK_IDLE;
  int phase = MenuPhase::ENTER;

 private:
  void Deselect();
};

// The screen helpers shared by the menus. Every lookup is null-safe, so an
// object or component missing from a screen file only loses its effect.
namespace menu {

using ObjectMap = std::map<std::string, GameObject*>;

GameObject* Find(const ObjectMap& objects, const std::string& name);
// The plain sprite of an object, or else its first sprite of any kind.
SpriteComponent* Sprite(GameObject* object);
AnimationSpriteCom* Animated(GameObject* object);
// Sets visibility or alpha on every sprite component of the object.
void Show(GameObject* object, bool visible);
void SetAlpha(GameObject* object, float alpha);
// Plays an animation by name on the animated or multi-frame sprite.
void Play(GameObject* object, const std::string& animation);
// Whether the object's animated or multi-frame sprite holds the animation.
bool Holds(GameObject* object, const std::string& animation);
// The name last played on the object's animated sprite; "" without one.
std::string Label(GameObject* object);
void PlaySound(const char* path, float volume);
// A letter key, or else its arrow, pressed this frame.
bool Pressed(int letter, int arrow);
// The objects under the cursor, front-most first.
std::vector<GameObject*> ObjectsUnderCursor();
// The cursor object follows the mouse in view units, keeping its depth.
void FollowMouse(GameObject* cursor);

// A yes/no confirmation: the keys move the choice, the cursor picks it, Enter
// or a click on an answer takes it (with the answer's sound and "pressed").
enum class Answer { None, Yes, No };
Answer ConfirmationChoice(GameObject* yes, GameObject* no);

// The tutorial pages panel of both menus; true when closed by its button.
bool HowToPlayRun(const ObjectMap& objects);
// The page number of the tutorial picture's current animation.
int TutorialPage(GameObject* tutorial);

}  // namespace menu

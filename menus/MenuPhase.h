#pragma once
#include <functional>

// One step of a menu: takes the frame time, returns true once it is done.
using MenuStep = std::function<bool(float)>;

// A step with nothing to do.
bool MenuStepDone(float dt);

// The menus' open and close ease: sin(90 degrees * t / duration).
float MenuEase(float t, float duration);

// Below this a step clock still reads as the step's first frame.
constexpr float kMenuEpsilon = 1.1920929e-07f;

// One stage of a menu: enter, then run, then exit, one step per frame. The
// exit step hands over to the next stage itself.
class MenuPhase {
 public:
  enum Phase : int { ENTER = 0, RUN = 1, EXIT = 2 };

  MenuPhase(MenuStep enter, MenuStep run, MenuStep exit);

  // Runs the step of the current phase; a finished step advances the phase
  // but its successor only runs from the next call. The owner may be deleted
  // inside: nothing of the record is touched after the exit step.
  bool Step(float dt);

  MenuStep enter;
  MenuStep run;
  MenuStep exit;
  int phase = ENTER;
};

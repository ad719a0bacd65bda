/*
 * Steps a menu stage through enter, run and exit over successive calls, and supplies the shared
 * ease and empty step.
 */
#include "menus/MenuPhase.h"

#include <cmath>
#include <utility>

bool MenuStepDone(float) { return true; }

// Halfway gives about 0.707. Past the duration the value falls again from 1, and a zero duration
// would divide by zero.
float MenuEase(float t, float duration) {
  constexpr float kPi = 3.1415927f;
  return std::sin(90.0f * t / duration * kPi / 180.0f);
}

MenuPhase::MenuPhase(MenuStep enterStep, MenuStep runStep, MenuStep exitStep)
    : enter(std::move(enterStep)), run(std::move(runStep)), exit(std::move(exitStep)) {}

bool MenuPhase::Step(float dt) {
  switch (phase) {
    case ENTER: {
      const bool done = enter && enter(dt);
      if (done) phase = RUN;
      return done;
    }
    case RUN: {
      const bool done = run && run(dt);
      if (done) phase = EXIT;
      return done;
    }
    default:
      // The exit step may delete the owner and this record with it.
      return exit && exit(dt);
  }
}

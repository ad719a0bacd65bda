#include "tests/support/TestWorld.h"

#include "flow/BaseState.h"
#include "flow/StateManager.h"

// The helpers of TestWorld that reach the game's state stack: built only
// into the game's test support, so the engine's tests link without them.
void TestWorld::StateFrame(float dt) {
  FrameStepper{.plugins = {&StateManager::Instance(), &InputManager::Instance(), &TweenSystem::Instance(),
                           &TimerManager::Instance()}}
      .Step(dt);
}

std::string TestWorld::MainStateName() {
  const BaseState* state = StateManager::Instance().mainState;
  return state ? state->name : "";
}

#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AudioManager.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "tests/support/TestWorld.h"

// The gameplay state made by name and run frame by frame on the small levels
// of the fixtures, with a 1280 x 720 client of the game's own size and a
// renderer without GL, so the sprite layers exist for the mouse queries.
class GameStateTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  GameStateTestWorld()
      : TestWorld({.data = "gamestate", .objects = false, .input = true, .renderer = true, .gameSize = true}) {}

  void SetUp() override {
    TestWorld::SetUp();
    Global::cheatsEnabled = true;
  }

  void TearDown() override {
    StateManager::Instance().Shutdown();
    TestWorld::TearDown();
  }
  void Step() override { Frame(); }

  GameState* Start() {
    StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
    return dynamic_cast<GameState*>(StateManager::Instance().mainState);
  }

  // One frame of the plugins this state depends on, in the engine's order.
  void Frame(float dt = kDt) { StateFrame(dt); }

  static int Count(const GameState& state, const std::string& name) {
    return static_cast<int>(std::count_if(state.objects.begin(), state.objects.end(),
                                          [&](const GameObject* o) { return o->name == name; }));
  }
  static void StartTrace() {
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
  }
  static std::vector<std::string> Sounds() { return Traced("sound"); }
};

#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AudioManager.h"
#include "engine/ComponentFactory.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/PathResolver.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"
#include "tests/support/TestPaths.h"

// The gameplay state made by name and run frame by frame on the small levels
// of the fixtures, with a 1280 x 720 client of the game's own size and a
// renderer without GL, so the sprite layers exist for the mouse queries.
class GameStateTestWorld : public testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    Logger::Instance().toDebugger = true;
    PathResolver::Instance().SetDataRoot(FixturePath("gamestate"));
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
    InputManager::Instance().SetState(new InputState());
    SpriteRegistry::Instance().renderer = &renderer;
    Global::gameWidth = 1280;
    Global::gameHeight = 720;
    Global::clientWidth = 1280;
    Global::clientHeight = 720;
    Global::cheatsEnabled = true;
  }

  void TearDown() override {
    StateManager::Instance().Shutdown();
    SpriteRegistry::Instance().renderer = nullptr;
    FrameTrace::Instance().enabled = false;
  }

  GameState* Start() {
    StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
    return dynamic_cast<GameState*>(StateManager::Instance().mainState);
  }

  // One frame of the plugins this state depends on, in the engine's order.
  void Frame(float dt = kDt) {
    StateManager::Instance().Update(dt);
    InputManager::Instance().Update(dt);
    TweenSystem::Instance().Update(dt);
    TimerManager::Instance().Update(dt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  static InputState& Keys() { return *InputManager::Instance().state; }
  static void Press(int key) {
    Keys().down[key] = 1;
    Keys().latched[key] = 0;
  }
  static void Release(int key) {
    Keys().down[key] = 0;
    Keys().latched[key] = 1;
  }
  // Presses for one frame.
  void Tap(int key) {
    Press(key);
    Frame();
    Release(key);
  }

  static int Count(const GameState& state, const std::string& name) {
    return static_cast<int>(std::count_if(state.objects.begin(), state.objects.end(),
                                          [&](const GameObject* o) { return o->name == name; }));
  }
  static std::string MainStateName() {
    const BaseState* state = StateManager::Instance().mainState;
    return state ? state->name : "";
  }
  static void StartTrace() {
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
  }
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const std::string& line : FrameTrace::Instance().Take()) {
      if (line.rfind("sound ", 0) == 0) out.push_back(line);
    }
    return out;
  }

  GLRenderSystem renderer;
};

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
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/PathResolver.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"
#include "tests/support/TestPaths.h"

// The menus run frame by frame on the shipped data, with a 1280 x 720 client
// and a renderer without GL, so the sprite layers exist for the cursor tests.
class MenuTestWorld : public testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    Logger::Instance().toDebugger = true;
    PathResolver::Instance().SetDataRoot(KIRIBANE_SOURCE_DIR "/game");
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
    InputManager::Instance().SetState(new InputState());
    SpriteRegistry::Instance().renderer = &renderer;
    Global::gameWidth = 1280;
    Global::gameHeight = 720;
    Global::clientWidth = 1280;
    Global::clientHeight = 720;
    MoveMouse(-2000.0f, -2000.0f);  // off every button
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
  }

  void TearDown() override {
    StateManager::Instance().Shutdown();
    SpriteRegistry::Instance().ReleaseTextures();  // made by this world's renderer
    SpriteRegistry::Instance().renderer = nullptr;
    FrameTrace::Instance().enabled = false;
  }

  void Frame(float dt = kDt) {
    StateManager::Instance().Update(dt);
    InputManager::Instance().Update(dt);
    TweenSystem::Instance().Update(dt);
    TimerManager::Instance().Update(dt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until `done` holds; false after `limit` frames.
  template <typename F>
  bool FramesUntil(F done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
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
  void Tap(int key) {
    Press(key);
    Frame();
    Release(key);
  }
  // A click: the release is seen in the next frame.
  void Click() {
    Press(VK::LBUTTON);
    Frame();
    Release(VK::LBUTTON);
    Frame();
  }
  // Puts the cursor on a point of the view (centred game units, y up).
  static void MoveMouse(float x, float y) {
    Keys().mouseX = x + Global::clientWidth / 2.0f;
    Keys().mouseY = Global::clientHeight / 2.0f - y;
  }
  static void MouseOn(const GameObject* object) {
    const Vector2D at = object->GetPosition();
    MoveMouse(at.x, at.y);
  }

  static std::string Playing(const GameObject* object) {
    const AnimationSpriteCom* sprite = object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
    return sprite ? sprite->GetPlayLabel() : "<none>";
  }
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const std::string& line : FrameTrace::Instance().Take()) {
      if (line.rfind("sound ", 0) == 0) out.push_back(line);
    }
    return out;
  }
  static std::string MainStateName() {
    const BaseState* state = StateManager::Instance().mainState;
    return state ? state->name : "";
  }

  GLRenderSystem renderer;
};

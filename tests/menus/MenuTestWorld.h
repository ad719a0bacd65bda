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
#include "engine/ScreenLayout.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "tests/support/TestWorld.h"

// The menus run frame by frame on the shipped data, with a 1280 x 720 client
// and a renderer without GL, so the sprite layers exist for the cursor tests.
class MenuTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  MenuTestWorld()
      : TestWorld({.data = KIRIBANE_SOURCE_DIR "/game", .objects = false, .input = true, .renderer = true,
                   .gameSize = true, .trace = true}) {}

  void SetUp() override {
    TestWorld::SetUp();
    MoveMouse(-2000.0f, -2000.0f);  // off every button
  }

  void TearDown() override {
    StateManager::Instance().Shutdown();
    TestWorld::TearDown();
  }
  void Step() override { Frame(); }

  void Frame(float dt = kDt) { StateFrame(dt); }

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
  // The mouse on a point of the design screen, where the screen-fixed menus
  // stand; they are drawn scaled to the window.
  static void MoveMouseOnScreen(const Vector2D& design) {
    const Vector2D at = ScreenLayout::ToView(design);
    MoveMouse(at.x, at.y);
  }
  static void MouseOn(const GameObject* object) { MoveMouseOnScreen(object->GetPosition()); }

  static std::string Playing(const GameObject* object) {
    const AnimationSpriteCom* sprite = object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
    return sprite ? sprite->GetPlayLabel() : "<none>";
  }
  static std::vector<std::string> Sounds() { return Traced("sound"); }
};

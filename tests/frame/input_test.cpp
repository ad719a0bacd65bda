/*
 * Drives InputManager and its InputState with hand-made window messages and checks what game code
 * would read back. Messages change the key slots and the raw mouse position at once, queries read
 * them through the manager, and `EndFrame` runs the manager's update, which ends a mouse release
 * and refreshes the world position of the cursor. The tests therefore depend on whether a query
 * stands before or after `EndFrame`. The block and the globals are shared by the process, so the
 * fixture sets them anew for each test.
 */
#include <gtest/gtest.h>

#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowMessage.h"

namespace {

class Input : public testing::Test {
 protected:
  void SetUp() override {
    Manager().SetState(new InputState());
    Global::gameWidth = 1280;
    Global::clientWidth = 1280;
    Global::clientHeight = 720;
    // The mouse test writes camera offsets into this matrix, so each test starts from a fresh one.
    Global::camMatrix = Matrix4();
  }
  static InputManager& Manager() { return InputManager::Instance(); }
  static InputState& Keys() { return *Manager().state; }
  static void Send(WindowMessageKind kind, uint64_t wParam = 0, int64_t lParam = 0) {
    Keys().HandleMessage(nullptr, kind, wParam, lParam);
  }
  static void EndFrame() { Manager().Update(1.0f / 60.0f); }
};

}  // namespace

TEST_F(Input, PressIsTakenOncePerPressByTheFirstCaller) {
  Send(WindowMessageKind::KeyDown, 'A');
  Send(WindowMessageKind::KeyDown, 'A');  // auto-repeat changes nothing
  EXPECT_TRUE(Manager().IsKeyTriggered('A'));
  EXPECT_FALSE(Manager().IsKeyTriggered('A'));  // second caller, same frame
  EndFrame();
  EXPECT_FALSE(Manager().IsKeyTriggered('A'));  // still held, later frame
  EXPECT_TRUE(Manager().AnyKeyDown());

  // The release has to arrive before the second key-down; otherwise that would count as
  // auto-repeat and the press, already taken, would not trigger again.
  Send(WindowMessageKind::KeyUp, 'A');
  EndFrame();
  EXPECT_FALSE(Manager().AnyKeyDown());
  Send(WindowMessageKind::KeyDown, 'A');
  EXPECT_TRUE(Manager().IsKeyTriggered('A'));
}

TEST_F(Input, PressAndReleaseBetweenFramesOnlyShowsTheMouseRelease) {
  Send(WindowMessageKind::KeyDown, VK::SPACE);
  Send(WindowMessageKind::KeyUp, VK::SPACE);
  Send(WindowMessageKind::LButtonDown);
  Send(WindowMessageKind::LButtonUp);
  EXPECT_FALSE(Manager().IsKeyTriggered(VK::SPACE));
  EXPECT_FALSE(Manager().IsKeyTriggered(VK::LBUTTON));
  EXPECT_TRUE(Manager().IsMouseReleased());
  EXPECT_TRUE(Manager().IsMouseReleased());  // every caller until the update sees it
  EndFrame();
  EXPECT_FALSE(Manager().IsMouseReleased());
  EXPECT_EQ(Keys().latched[VK::SPACE], 0);
}

TEST_F(Input, ButtonSlotsAndOutOfRangeCodes) {
  Send(WindowMessageKind::RButtonDown);
  Send(WindowMessageKind::MButtonDown);
  EXPECT_EQ(Keys().down[VK::RBUTTON], 1);
  EXPECT_EQ(Keys().down[VK::MBUTTON], 1);
  Send(WindowMessageKind::MButtonUp);
  EXPECT_EQ(Keys().down[VK::MBUTTON], 0);
  // Read before any `EndFrame`: the release clears `down` but leaves this slot latched until then.
  EXPECT_EQ(Keys().latched[VK::MBUTTON], 1);
  // A code outside the table touches nothing.
  Send(WindowMessageKind::KeyDown, 300);
  Send(WindowMessageKind::KeyUp, 1u << 20);
  EXPECT_FALSE(Manager().IsKeyTriggered(300));
  // A negative code must answer false too, so checking only the upper bound would not be enough.
  EXPECT_FALSE(Manager().IsKeyTriggered(-1));
}

TEST_F(Input, DeactivationReleasesEveryHeldSlotOnce) {
  Send(WindowMessageKind::LButtonDown);
  Send(WindowMessageKind::KeyDown, 'D');
  EXPECT_TRUE(Manager().IsKeyTriggered('D'));
  // The held left button now reads as released for one frame, just as if its button-up message had
  // come.
  Keys().ReleaseHeldKeys();
  EXPECT_FALSE(Manager().AnyKeyDown());
  EXPECT_TRUE(Manager().IsMouseReleased());
  EXPECT_FALSE(Manager().IsKeyTriggered('D'));
  EndFrame();
  EXPECT_FALSE(Manager().IsMouseReleased());
  EXPECT_FALSE(Manager().IsKeyTriggered('D'));  // never pressed again until a new key-down
}

TEST_F(Input, MouseMapsToGameUnitsAndToTheWorld) {
  struct Case {
    int x, y;
    int32_t clientW, clientH;
    uint32_t gameW;
    float camX, camY;
    float gameX, gameY, worldX, worldY;
  };
  // Game units have their origin at the window's centre with y up, and the world position is the
  // game position minus the camera offset. In the fifth case pixel (0, 720) gives (-640, -360),
  // then -640 + 100 = -540 and -360 - 50 = -410. In the last, the scale is 1280 / 640 = 2, so x is
  // (0 - 320) * 2 = -640.
  const Case cases[] = {
      {640, 360, 1280, 720, 1280, 0, 0, 0, 0, 0, 0},
      {0, 0, 1280, 720, 1280, 0, 0, -640, 360, -640, 360},
      {1280, 720, 1280, 720, 1280, 0, 0, 640, -360, 640, -360},
      {640, 360, 1280, 720, 1280, -100, 0, 0, 0, 100, 0},
      {0, 720, 1280, 720, 1280, -100, 50, -640, -360, -540, -410},
      // A window of half the game width: one pixel is two game units on both axes.
      {0, 0, 640, 360, 1280, 0, 0, -640, 360, -640, 360},
  };
  for (const Case& c : cases) {
    Global::clientWidth = c.clientW;
    Global::clientHeight = c.clientH;
    Global::gameWidth = c.gameW;
    Global::camMatrix[3] = c.camX;
    Global::camMatrix[7] = c.camY;
    Send(WindowMessageKind::MouseMove, 0, MakeMouseLParam(c.x, c.y));
    const Vector2D game = Manager().GetMousePosition();
    EXPECT_FLOAT_EQ(game.x, c.gameX) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(game.y, c.gameY) << c.x << "," << c.y;
    // The world position is compared only after the update, while `GetMousePosition` already
    // follows the message.
    EndFrame();
    EXPECT_FLOAT_EQ(Manager().mouseWorldX, c.worldX);
    EXPECT_FLOAT_EQ(Manager().mouseWorldY, c.worldY);
  }
  // Negative coordinates (dragging outside the client area) stay signed.
  Send(WindowMessageKind::MouseMove, 0, MakeMouseLParam(-5, -7));
  // `mouseX` and `mouseY` hold client pixels, neither centred nor scaled.
  EXPECT_EQ(Keys().mouseX, -5.0f);
  EXPECT_EQ(Keys().mouseY, -7.0f);
  // Button messages do not move the cursor.
  Send(WindowMessageKind::LButtonDown, 0, MakeMouseLParam(100, 100));
  EXPECT_EQ(Keys().mouseX, -5.0f);
}

// Without the fixture no InputState is set here; queries must still answer false or zero, and the
// update must run.
TEST(InputWithoutBlock, AnswersNothing) {
  InputManager& m = InputManager::Instance();
  EXPECT_FALSE(m.IsKeyTriggered('A'));
  EXPECT_FALSE(m.IsMouseReleased());
  EXPECT_FALSE(m.AnyKeyDown());
  EXPECT_EQ(m.GetMousePosition().x, 0.0f);
  m.Update(0.0f);
}

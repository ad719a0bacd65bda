/*
 * Checks how SDL events become window messages, first by direct translation and then through a
 * real window and the shared message queue. The small builders make events with just the fields a
 * case needs; TranslateSdlEvent turns one into a message or declines it. The window tests push
 * events into SDL and read the results back with Drain, so they also cover rules that need window
 * state, such as ignoring a size change caused by a fullscreen switch. The queue is a singleton
 * shared by the tests, so each window test clears it first.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/PlatformWindow.h"
#include "platform/VirtualKeys.h"

namespace {
using K = WindowMessageKind;

// Value initialisation zeroes the event, so a field not set here reads as 0. The pressed state
// follows from the type, which keeps the two from disagreeing.
SDL_Event Key(Uint32 type, SDL_Scancode sc, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// The window id stays 0 here. Tests that push the event to a real window fill it in afterwards;
// the translation table uses the event as it is.
SDL_Event Window(Uint8 id, int d1 = 0, int d2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  e.window.data1 = d1;
  e.window.data2 = d2;
  return e;
}
SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Peek removes the message it returns, so the loop ends once nothing is left. It also brings
// waiting SDL events into the queue, which is why a pushed event shows up here without a separate
// pump call.
std::vector<WindowMessage> Drain() {
  std::vector<WindowMessage> out;
  WindowMessage m;
  while (MessageQueue::Instance().Peek(m)) out.push_back(m);
  return out;
}
int Count(const std::vector<WindowMessage>& msgs, K kind) {
  int n = 0;
  for (const auto& m : msgs) n += m.kind == kind;
  return n;
}
}  // namespace

// Rows with posted set to false are events that yield no message; their kind and parameters are
// placeholders that the loop does not compare. Mouse positions travel in lParam with y in the
// upper 16 bits and x in the lower: (3, 2) gives 0x00020003, and (0, -1) gives 0xFFFF0000.
TEST(WindowEvents, TranslateTable) {
  const struct {
    const char* what;
    SDL_Event event;
    bool posted;
    K kind;
    uint64_t wParam;
    int64_t lParam;
  } cases[] = {
      {"quit", Plain(SDL_QUIT), true, K::Destroy, 0, 0},
      {"close", Window(SDL_WINDOWEVENT_CLOSE), true, K::Destroy, 0, 0},
      {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), true, K::Activate, 1, 0},
      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), true, K::Activate, 0, 0},
      {"exposed", Window(SDL_WINDOWEVENT_EXPOSED), true, K::Paint, 0, 0},
      {"size changed", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), true, K::ExitSizeMove, 0, 0},
      {"resized (paired with size changed)", Window(SDL_WINDOWEVENT_RESIZED, 800, 600), false, K::None, 0, 0},
      {"moved", Window(SDL_WINDOWEVENT_MOVED, 10, 10), false, K::None, 0, 0},
      {"key down A", Key(SDL_KEYDOWN, SDL_SCANCODE_A), true, K::KeyDown, 0x41, 0},
      {"key up A", Key(SDL_KEYUP, SDL_SCANCODE_A), true, K::KeyUp, 0x41, 0},
      {"repeat", Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, KMOD_NONE, 1), true, K::KeyDown, 0x20, 0},
      {"escape", Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), true, K::KeyDown, 0x1B, 0},
      {"right shift", Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT), true, K::KeyDown, 0x10, 0},
      {"shift+A", Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LSHIFT), true, K::KeyDown, 0x41, 0},
      {"ctrl up", Key(SDL_KEYUP, SDL_SCANCODE_LCTRL), true, K::KeyUp, 0x11, 0},
      {"no VK", Key(SDL_KEYDOWN, SDL_SCANCODE_MUTE), false, K::None, 0, 0},
      {"alt down", Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), true, K::KeyDown, 0x12, 0},
      {"alt up", Key(SDL_KEYUP, SDL_SCANCODE_LALT), true, K::KeyUp, 0x12, 0},
      {"alt+A", Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_RALT), true, K::KeyDown, 0x41, 0},
      {"ctrl+alt+A", Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LALT | KMOD_LCTRL), true, K::KeyDown, 0x41, 0},
      {"F10", Key(SDL_KEYDOWN, SDL_SCANCODE_F10), true, K::KeyDown, 0x79, 0},
      {"move", Motion(3, 2), true, K::MouseMove, 0, 0x00020003},
      {"move -1,0", Motion(-1, 0), true, K::MouseMove, 0, 0xFFFF},
      {"move 0,-1", Motion(0, -1), true, K::MouseMove, 0, 0xFFFF0000},
      {"move 1279,719", Motion(1279, 719), true, K::MouseMove, 0, MakeMouseLParam(1279, 719)},
      {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), true, K::LButtonDown, 0, MakeMouseLParam(5, 6)},
      {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), true, K::LButtonUp, 0, MakeMouseLParam(5, 6)},
      {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2), true, K::RButtonDown, 0, MakeMouseLParam(1, 2)},
      {"right up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 2), true, K::RButtonUp, 0, MakeMouseLParam(1, 2)},
      {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0), true, K::MButtonDown, 0, 0},
      {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, -2, 9), true, K::MButtonUp, 0, MakeMouseLParam(-2, 9)},
      {"x1 button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0), false, K::None, 0, 0},
      {"wheel", Plain(SDL_MOUSEWHEEL), false, K::None, 0, 0},
      {"text input", Plain(SDL_TEXTINPUT), false, K::None, 0, 0},
  };
  for (const auto& c : cases) {
    // Starts from values that no posted row expects, so a field the translation forgets to write
    // fails the comparison instead of passing as a leftover 0.
    WindowMessage msg{K::Quit, 99, 99};
    const bool posted = TranslateSdlEvent(c.event, msg);
    EXPECT_EQ(posted, c.posted) << c.what;
    if (!posted) continue;
    EXPECT_EQ(msg.kind, c.kind) << c.what;
    EXPECT_EQ(msg.wParam, c.wParam) << c.what;
    EXPECT_EQ(msg.lParam, c.lParam) << c.what;
  }
}

// Unpacking must restore the sign of each 16-bit half. For example, x = -5 is stored as 0xFFFB and
// has to come back as -5, not 65531. The points include both ends of the signed 16-bit range.
TEST(WindowEvents, NegativeCoordinatesSurviveThePacking) {
  const int points[][2] = {{-5, -300}, {-32768, 32767}, {640, -1}, {0, 0}};
  for (const auto& p : points) {
    WindowMessage msg;
    ASSERT_TRUE(TranslateSdlEvent(Motion(p[0], p[1]), msg));
    EXPECT_EQ(LParamX(msg.lParam), p[0]);
    EXPECT_EQ(LParamY(msg.lParam), p[1]);
    EXPECT_GE(msg.lParam, 0);  // two 16-bit words, nothing above them
    EXPECT_LE(msg.lParam, 0xFFFFFFFFll);
  }
}

// The cases run in one process, so the variable has to be read again on each call. Unset, empty
// and exactly "0" mean not headless; other text counts as set, even "00".
TEST(WindowEvents, HeadlessFollowsTheEnvironment) {
  const struct {
    const char* value;  // nullptr: unset
    bool headless;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
  for (const auto& c : cases) {
    if (c.value) setenv("KIRIBANE_HEADLESS", c.value, 1);
    else unsetenv("KIRIBANE_HEADLESS");
    EXPECT_EQ(PlatformHeadless(), c.headless) << (c.value ? c.value : "(unset)");
  }
}

// Each half sets the environment to the opposite of the override, so a pass can't come from the
// variable. The override outlives the test and is left at true.
TEST(WindowEvents, SetPlatformHeadlessOverridesTheEnvironment) {
  setenv("KIRIBANE_HEADLESS", "1", 1);
  SetPlatformHeadless(false);
  EXPECT_FALSE(PlatformHeadless());
  unsetenv("KIRIBANE_HEADLESS");
  SetPlatformHeadless(true);
  EXPECT_TRUE(PlatformHeadless());
}

// One real window on SDL's offscreen driver (no display needed).
TEST(WindowEvents, OffscreenWindowSmoke) {
  // The last argument 0 keeps a driver already chosen in the environment; offscreen is just the
  // default.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  MessageQueue::Instance().Clear();
  PlatformWindow window;
  if (!window.Create("Kiribane", 640, 360, false, false)) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(PlatformWindow::Current(), &window);

  window.SetCaption("FPS: 60.000000");
  EXPECT_EQ(window.Caption(), "FPS: 60.000000");
  EXPECT_STREQ(SDL_GetWindowTitle(window.Handle()), "FPS: 60.000000");

  int w = 0, h = 0;
  window.GetClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);
  int dw = 0, dh = 0;
  window.GetDesktopSize(dw, dh);
  EXPECT_GT(dw, 0);
  EXPECT_GT(dh, 0);
  // Throws away whatever creating the window produced, so the counts below see just the events
  // that follow.
  Drain();

  // Our own switch: the size follows, but no message tells the engine to resize.
  window.SetFullscreen(true, 640, 360);
  // Stands in for the size report that follows a switch to fullscreen. SDL_PushEvent copies the
  // event, so the local can be reused for its window id later.
  SDL_Event own = Window(SDL_WINDOWEVENT_SIZE_CHANGED, dw, dh);
  own.window.windowID = SDL_GetWindowID(window.Handle());
  SDL_PushEvent(&own);
  // The same event type gives an ExitSizeMove in the translation table, so the suppression depends
  // on the window's pending switch. Draining here also lets that switch finish before the next one
  // starts.
  EXPECT_EQ(Count(Drain(), K::ExitSizeMove), 0);
  window.SetFullscreen(false, 640, 360);
  EXPECT_EQ(Count(Drain(), K::ExitSizeMove), 0);
  window.GetClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);

  // Once the switch has reached its size, later size changes come from outside.
  SDL_Event user = Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 450);
  user.window.windowID = own.window.windowID;
  SDL_PushEvent(&user);
  EXPECT_EQ(Count(Drain(), K::ExitSizeMove), 1);

  // Input reaches the queue through Peek.
  SDL_Event key = Key(SDL_KEYDOWN, SDL_SCANCODE_D);
  SDL_PushEvent(&key);
  SDL_Event move = Motion(-4, 20);
  SDL_PushEvent(&move);
  const auto msgs = Drain();
  // Stops the test on a wrong count, since the checks below index the vector. The messages must
  // keep the order in which the events were pushed.
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].kind, K::KeyDown);
  EXPECT_EQ(msgs[0].wParam, 0x44u);
  EXPECT_EQ(msgs[1].kind, K::MouseMove);
  // Here x = -4 packs to 0xFFFC and y = 20 to 0x0014, giving 0x0014FFFC.
  EXPECT_EQ(msgs[1].lParam, MakeMouseLParam(-4, 20));

  // Close and quit arrive together when the last window closes: one Destroy.
  SDL_Event close = Window(SDL_WINDOWEVENT_CLOSE);
  close.window.windowID = own.window.windowID;
  SDL_PushEvent(&close);
  SDL_Event quit = Plain(SDL_QUIT);
  SDL_PushEvent(&quit);
  // Translated on their own, close and quit each give a Destroy, so merging them has to happen on
  // the way through the queue.
  EXPECT_EQ(Count(Drain(), K::Destroy), 1);

  window.Destroy();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(PlatformWindow::Current(), nullptr);
  WindowMessage m;
  // After the window is destroyed, nothing may be left over for whoever reads the queue next.
  EXPECT_FALSE(MessageQueue::Instance().Peek(m));
}

// Create is asked for 640 by 360 with its fullscreen argument true, yet the client area must match
// the desktop. That difference from the requested size must not reach the engine as a resize.
TEST(WindowEvents, DesktopFullscreenWindowCoversTheDesktopWithoutAResize) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  MessageQueue::Instance().Clear();
  PlatformWindow window;
  if (!window.Create("Kiribane", 640, 360, true, false)) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  int w = 0, h = 0, dw = 0, dh = 0;
  window.GetClientSize(w, h);
  window.GetDesktopSize(dw, dh);
  EXPECT_EQ(w, dw);
  EXPECT_EQ(h, dh);
  EXPECT_TRUE(SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_EQ(Count(Drain(), K::ExitSizeMove), 0);
}

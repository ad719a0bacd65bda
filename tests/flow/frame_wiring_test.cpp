/*
 * Starts the real engine on a manual clock and drives it with window messages and single frames,
 * to check that the frame services are registered in the right order and that input and typed
 * events arrive when they should. A state registered as "SplashState" is what Init starts with, so
 * the factory is prepared before Init. Engine, managers and factory are singletons shared by the
 * tests, and TearDown shuts the engine down if a test has not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/CleanupSystem.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/EventDispatcher.h"
#include "engine/GameEventManager.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/PluginSystem.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/BaseState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"

namespace {

// Reads the key block from inside the frame, as the states do.
class KeyReadingState : public BaseState {
 public:
  void Update(float) override {}
  // Adds one entry for each call, so the list shows frame by frame whether the key counted as
  // newly pressed.
  void HandleInput(float) override { pressed.push_back(InputManager::Instance().IsKeyTriggered('A')); }
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  // The state is running as soon as it is entered and exited as soon as it is left, with no
  // transition frames between.
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override { status = STATE_EXITED; }
  void Init() override {}
  void Free() override {}
  // Static because the factory creates the state from its type, and the test holds no pointer to
  // the instance.
  static std::vector<bool> pressed;
};
std::vector<bool> KeyReadingState::pressed;

class FrameWiring : public testing::Test {
 protected:
  void SetUp() override {
    SetActiveClock(&clock);
    Global::maxFPS = 0;
  }
  void TearDown() override {
    // The shutdown comes while the manual clock is still the active one; the clock is a member and
    // goes away with the fixture.
    if (Engine::Instance().IsInitialized()) Engine::Instance().Shutdown();
    SetActiveClock(nullptr);
  }
  ManualClock clock;
};

// Position of a plugin in the update list, or -1.
int Slot(Plugin* plugin) {
  const auto& list = Engine::Instance().pluginSystem->plugins;
  const auto it = std::find(list.begin(), list.end(), plugin);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

TEST_F(FrameWiring, FrameServicesRunInTheirPlaceWithoutAFirstState) {
  // Without a "SplashState" to start with: an error is logged and the game runs with no state.
  auto& creators = StateFactory::Instance().creators;
  if (const auto it = creators.find("SplashState"); it != creators.end()) {
    // The map holds plain pointers, so the creator is deleted before its entry is erased.
    delete it->second;
    creators.erase(it);
  }
  Engine::Instance().Init(1280, 720, false);
  EXPECT_EQ(StateManager::Instance().mainState, nullptr);
  EXPECT_EQ(EngineServices::DescribeStates(), "");
  ASSERT_NE(InputManager::Instance().state, nullptr);

  const std::vector<Plugin*> order = {&StateManager::Instance(), &InputManager::Instance(),
                                      &GameEventManager::Instance(), &TweenSystem::Instance(),
                                      &TimerManager::Instance(), &CleanupSystem::Instance()};
  int last = -1;
  for (Plugin* plugin : order) {
    const int slot = Slot(plugin);
    // Other plugins may lie in between; only the relative order counts. A plugin missing from the
    // list has slot -1, which is never above `last`, so it fails here too.
    EXPECT_GT(slot, last);
    last = slot;
  }
  EXPECT_EQ(Slot(&StateManager::Instance()), 0);
  Engine::Instance().RunFrameWithDt(1.0f / 60.0f);  // a frame with no state is harmless
}

TEST_F(FrameWiring, WindowMessagesReachTheKeyBlockAndStatesSeeThemInTheFrame) {
  StateFactory::Instance().Register<KeyReadingState>("SplashState");
  Engine& engine = Engine::Instance();
  engine.Init(1280, 720, false);
  EXPECT_EQ(EngineServices::DescribeStates(), "SplashState");

  engine.WndProc({WindowMessageKind::KeyDown, 'A', 0});
  engine.RunFrameWithDt(0.01f);
  engine.RunFrameWithDt(0.01f);  // held: not pressed again
  engine.WndProc({WindowMessageKind::KeyUp, 'A', 0});
  engine.WndProc({WindowMessageKind::KeyDown, 'A', 0});
  engine.RunFrameWithDt(0.01f);  // up and down again between frames: the latch still holds
  engine.WndProc({WindowMessageKind::KeyUp, 'A', 0});
  engine.RunFrameWithDt(0.01f);
  engine.WndProc({WindowMessageKind::KeyDown, 'A', 0});
  engine.RunFrameWithDt(0.01f);  // a new press a frame after the release
  // One entry a frame: pressed, held, released and pressed again before the frame, released,
  // pressed. The third is false because no frame ran with the key up; the fifth is true because
  // the fourth frame did.
  EXPECT_EQ(KeyReadingState::pressed, (std::vector<bool>{true, false, false, false, true}));

  engine.WndProc({WindowMessageKind::LButtonDown, 0, MakeMouseLParam(0, 0)});
  engine.WndProc({WindowMessageKind::MouseMove, 0, MakeMouseLParam(10, 20)});
  InputState& keys = *InputManager::Instance().state;
  EXPECT_EQ(keys.mouseX, 10.0f);
  EXPECT_EQ(keys.mouseY, 20.0f);
  // The last message for 'A' was a key down and the left button is held too. Losing the window
  // must let go of both, as no key up or button up is sent here.
  engine.WndProc({WindowMessageKind::Activate, 0, 0});  // deactivated
  EXPECT_TRUE(Global::windowInactive);
  EXPECT_EQ(keys.down['A'], 0);
  EXPECT_TRUE(InputManager::Instance().IsMouseReleased());

  int queued = 0;
  EventDispatcher::Instance().AddListener<int>([&](const int&) { ++queued; }, 0);
  // Put straight into the queue, the event waits there until the frame runs.
  EventDispatcher::Instance().GetDispatcher<int>()->queue.push_back(1);
  engine.RunFrameWithDt(0.01f);  // the typed queues drain after the plugins
  EXPECT_EQ(queued, 1);
  // The release caused by the deactivation is visible until a frame has run, then it is cleared.
  EXPECT_FALSE(InputManager::Instance().IsMouseReleased());

  engine.Shutdown();
  EXPECT_EQ(StateManager::Instance().mainState, nullptr);
  EXPECT_TRUE(TimerManager::Instance().lists.empty());
}

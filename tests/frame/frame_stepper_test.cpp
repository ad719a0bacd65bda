#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Plugin.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "tests/support/FrameStepper.h"

namespace {

std::vector<std::string> g_log;

struct Ticker {
  void Tick() { g_log.push_back("timer"); }
};

// A plugin the engine's frame never updates.
struct StrayPlugin : Plugin {
  void Update(float) override { g_log.push_back("stray"); }
};
StrayPlugin g_stray;

class FrameStepperTest : public testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    TimerManager::Instance().lists.push_back(&timers);
  }
  void TearDown() override { TimerManager::Instance().RemoveList(&timers); }

  TimerManager::TimerList timers;
  Ticker ticker;
  float value = 0.0f;
};

// Whatever order a rig lists its systems in, a frame runs them as the
// engine's does: the sprites, the state step, tweens before timers, the typed
// queues last.
TEST_F(FrameStepperTest, RunsTheChosenSystemsInTheEnginesOrder) {
  TimerManager::Instance().AddTimer(&ticker, &Ticker::Tick, 0.1f, 0)->Start();
  TimerManager::Instance().Update(0.0f);  // the timer joins the list
  TweenSystem::Instance().AddTween<float>(&value, EaseLinear, [] { g_log.push_back("tween"); }, 1.0f, 0.1f);
  EventDispatcher::Instance().AddListener<int>([](const int&) { g_log.push_back("event"); }, 7);
  EventDispatcher::Instance().GetDispatcher<int>()->queue.push_back(1);

  FrameStepper{.plugins = {&TimerManager::Instance(), &TweenSystem::Instance()},
               .sprites = [](float) { g_log.push_back("sprites"); },
               .states = [](float) { g_log.push_back("states"); },
               .typedEvents = true}
      .Step(0.1f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"sprites", "states", "tween", "timer", "event"}));

  // Only what was chosen runs: the endless timer is not ticked.
  g_log.clear();
  FrameStepper{.plugins = {&TweenSystem::Instance()}}.Step(0.1f);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(FrameStepperTest, APluginTheEngineNeverUpdatesFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(FrameStepper{.plugins = {&g_stray}}.Step(0.1f), "the engine's frame does not update");
  EXPECT_TRUE(g_log.empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Global.h"
#include "engine/PluginSystem.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"

namespace {

constexpr int64_t kFreq = 1000000;

struct RecordingPlugin : Plugin {
  RecordingPlugin(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void Update(float dt) override {
    log.push_back(name);
    lastDt = dt;
  }
  std::vector<std::string>& log;
  std::string name;
  float lastDt = -1;
};

class EngineFrame : public testing::Test {
 protected:
  void SetUp() override {
    clock.stepPerRead = 0;
    SetActiveClock(&clock);
    Engine::Instance().Init(1280, 720, false);
  }
  void TearDown() override { SetActiveClock(nullptr); }
  ManualClock clock{kFreq};
};

}  // namespace

TEST_F(EngineFrame, FrameTimeIsClampedAndTicksCapped) {
  Engine& e = Engine::Instance();
  Global::maxFPS = 0;
  clock.AdvanceSeconds(2.0);
  e.RunFrame();
  EXPECT_FLOAT_EQ(Global::deltaTime, 1.0f / 30.0f);
  EXPECT_EQ(e.maxDeltaTicks, kFreq / 4);

  clock.Advance(kFreq / 100);
  e.RunFrame();
  EXPECT_FLOAT_EQ(Global::deltaTime, 0.01f);

  clock.now -= 5000;  // a counter that steps back gives an empty frame, not negative time
  e.RunFrame();
  EXPECT_FLOAT_EQ(Global::deltaTime, 0.0f);
  EXPECT_NEAR(Global::totalTime, 1.0f / 30.0f + 0.01f, 1e-6);
}

TEST_F(EngineFrame, FrameCapBusyWaitsOnlyWithMaxFps) {
  Engine& e = Engine::Instance();
  clock.stepPerRead = kFreq / 1000;  // each read moves one millisecond
  Global::maxFPS = 0;
  int64_t reads = clock.reads;
  e.RunFrame();
  const int64_t uncappedReads = clock.reads - reads;

  Global::maxFPS = 60;
  const int64_t start = clock.now;  // the frame's first read returns this
  reads = clock.reads;
  e.RunFrame();
  const int64_t cappedReads = clock.reads - reads;
  // The wait reads until a reading lies more than 1/60 s after the frame's
  // first: with 1 ms a read that is the 18th millisecond reading, unless the
  // frame's own work already took longer.
  EXPECT_EQ(cappedReads, std::max<int64_t>(18, uncappedReads + 1));
  EXPECT_GT(static_cast<double>(clock.now - start) / kFreq, 1.0 / 60.0);
}

TEST_F(EngineFrame, FpsCaption) {
  Engine& e = Engine::Instance();
  EXPECT_EQ(e.Caption(), "Kiribane");
  Global::showFPS = true;
  for (int i = 0; i < 25; ++i) e.RunFrameWithDt(1.0f / 60.0f);
  const std::string caption = e.Caption();
  ASSERT_EQ(caption.rfind("FPS: ", 0), 0u) << caption;
  EXPECT_EQ(caption.size() - caption.find('.'), 7u) << "six digits after the point: " << caption;
  EXPECT_NEAR(std::atof(caption.c_str() + 5), 60.0, 1e-3);
  EXPECT_EQ(e.frameTimes.size(), 20u);

  Global::showFPS = false;
  e.RunFrameWithDt(1.0f / 10.0f);
  EXPECT_EQ(e.Caption(), caption) << "nothing restores the title";
}

TEST_F(EngineFrame, PluginsRunInListOrderWithTheClampedTime) {
  Engine& e = Engine::Instance();
  std::vector<std::string> log;
  RecordingPlugin a(log, "a"), b(log, "b"), c(log, "c");
  e.pluginSystem->plugins = {&a, &b, &c};
  e.RunFrameWithDt(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FLOAT_EQ(c.lastDt, 1.0f / 30.0f);
  e.pluginSystem->plugins.clear();
}

TEST_F(EngineFrame, WindowMessages) {
  Engine& e = Engine::Instance();
  e.WndProc({WindowMessageKind::Activate, 0, 0});
  EXPECT_TRUE(Global::windowInactive);
  e.WndProc({WindowMessageKind::Activate, 1, 0});
  EXPECT_FALSE(Global::windowInactive);

  MessageQueue::Instance().Clear();
  e.WndProc({WindowMessageKind::Destroy, 0, 0});
  WindowMessage msg;
  ASSERT_TRUE(MessageQueue::Instance().Peek(msg));
  EXPECT_EQ(msg.kind, WindowMessageKind::Quit);
}

TEST_F(EngineFrame, RunEndsOnQuitAndShutsDown) {
  Engine& e = Engine::Instance();
  Global::maxFPS = 0;
  clock.stepPerRead = 10;
  MessageQueue::Instance().Post({WindowMessageKind::Destroy, 0, 0});
  e.Run();
  EXPECT_FALSE(e.IsInitialized());
  EXPECT_EQ(e.renderer, nullptr);
}

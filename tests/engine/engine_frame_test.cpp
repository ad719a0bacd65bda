#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <iostream>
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

TEST_F(EngineFrame, StopSignalsEndTheRunBeforeTheNextFrame) {
  Engine& e = Engine::Instance();
  Global::maxFPS = 0;
  Engine::InstallStopSignals();
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    if (!e.IsInitialized()) e.Init(1280, 720, false);
    MessageQueue::Instance().Clear();
    const float before = Global::totalTime;
    std::raise(signal);
    EXPECT_EQ(Engine::StopSignal(), signal);
    e.Run();  // would never return without a message to end it
    EXPECT_FALSE(e.IsInitialized());
    EXPECT_EQ(Global::totalTime, before) << "no frame ran after the signal";
    Engine::ClearStopSignal();
  }
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

// A stop request that comes in the middle of a frame cuts the frame short:
// no later plugin updates, no frame follows, and the run shuts down.
TEST_F(EngineFrame, AStopRequestInAFrameEndsItAtTheNextPlugin) {
  struct Stopper : Plugin {
    void Update(float) override { std::raise(SIGTERM); }
  } stopper;
  struct Counter : Plugin {
    int updates = 0;
    void Update(float) override { ++updates; }
  } before, after;
  Engine& e = Engine::Instance();
  Global::maxFPS = 0;
  Engine::InstallStopSignals();
  MessageQueue::Instance().Clear();
  std::vector<Plugin*>& plugins = e.pluginSystem->plugins;
  plugins.insert(plugins.begin(), {&before, &stopper, &after});
  e.Run();
  EXPECT_EQ(before.updates, 1);
  EXPECT_EQ(after.updates, 0) << "the frame went on after the request";
  EXPECT_FALSE(e.IsInitialized());
  Engine::ClearStopSignal();
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

// A stop request that arrives during a frame that never ends (nothing can
// read it) still ends the process within a few seconds.
TEST(EngineStop, ARequestTheLoopCannotSeeEndsTheProcessWithinSeconds) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Engine::InstallStopSignals(1);
    std::raise(SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
    }  // a frame that never ends
    _exit(0);
  }
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// A closed standard error does not end the game at its next log line.
TEST(EngineStop, AClosedStandardErrorIsNoStopRequest) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Engine::InstallStopSignals();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) _exit(3);
    close(pipeEnds[0]);
    dup2(pipeEnds[1], 2);
    std::cerr << "a line nobody reads" << std::endl;
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// The capped wait sleeps: two seconds of 60 Hz frames on the real clock cost
// the process well under a second of CPU time (a busy wait costs about two).
TEST_F(EngineFrame, CappedFramesSleepThroughMostOfTheirWait) {
  SetActiveClock(nullptr);
  Engine& e = Engine::Instance();
  Global::timerFrequency = static_cast<float>(PerfFrequency());
  e.lastCounter = PerfCounter();
  Global::maxFPS = 60;
  timespec cpu0{}, cpu1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    e.RunFrame();
    ++frames;
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) + (cpu1.tv_nsec - cpu0.tv_nsec) * 1e-9;
  EXPECT_LE(frames, static_cast<int>(wall * 60.0) + 1) << "every frame lasts at least 1/60 s";
  EXPECT_LT(cpu, 0.5 * wall) << frames << " frames";
  Global::maxFPS = 0;
}

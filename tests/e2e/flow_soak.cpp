// Long scripted play through the whole flow: the logos, the movie, then the
// menu and a short level ending in the victory screen, over and over. Peak
// and current resident memory are logged at the start of every level; the
// run fails when the later levels need clearly more than the first ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Global.h"
#include "engine/StartupSettings.h"
#include "flow/StateManager.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/VirtualKeys.h"
#include "tests/e2e/FlowRun.h"

namespace {

constexpr long kFrames = 20000;

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

WindowMessage Key(bool down, int vk) {
  WindowMessage msg;
  msg.kind = down ? WindowMessageKind::KeyDown : WindowMessageKind::KeyUp;
  msg.wParam = static_cast<uint64_t>(vk);
  return msg;
}

// The input of one frame, played by the state on screen: Escape and a click
// skip the logos, space held ends the movie, Enter taps work the menu, and D
// held walks to the level end (and through the ending screen) while space
// taps leave the score board.
std::vector<WindowMessage> InputAt(long frame, const std::string& states, bool& walking) {
  std::vector<WindowMessage> out;
  auto tap = [&](long period, long offset, int vk) {
    if (frame % period == offset) out.push_back(Key(true, vk));
    if (frame % period == offset + 2) out.push_back(Key(false, vk));
  };
  if (states == "SplashState") {
    if (frame == 100) out.push_back(Key(true, VK::ESCAPE));
    if (frame == 102) out.push_back(Key(false, VK::ESCAPE));
    if (frame == 160) out.push_back(WindowMessage{WindowMessageKind::LButtonDown, 0, 0});
    if (frame == 162) out.push_back(WindowMessage{WindowMessageKind::LButtonUp, 0, 0});
  } else if (states == "VideoState") {
    tap(30, 0, VK::SPACE);
  } else if (states == "MainMenuState") {
    if (walking) out.push_back(Key(false, 'D'));
    walking = false;
    tap(60, 0, VK::RETURN);
  } else {
    if (!walking) out.push_back(Key(true, 'D'));
    walking = true;
    tap(45, 20, VK::SPACE);
  }
  return out;
}

TEST(FlowSoak, TwentyThousandFramesThroughTheFlowKeepMemoryFlat) {
  FlowRun run(true);
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(run.data.Path().c_str()), 0);

  Global::timerFrequency = static_cast<float>(PerfFrequency());
  const StartupSettings settings = ReadStartupSettings();
  Engine& engine = Engine::Instance();
  engine.Init(settings.width, settings.height, false);

  struct Sample {
    long frame, peakKb, rssKb;
  };
  std::vector<Sample> levels;
  std::vector<std::string> seen;
  int victories = 0;
  std::string last;
  bool walking = false;
  for (long frame = 0; frame < kFrames && !Global::quitRequested; ++frame) {
    for (const WindowMessage& msg : InputAt(frame, last, walking)) MessageQueue::Instance().Post(msg);
    WindowMessage msg;
    bool quit = false;
    while (MessageQueue::Instance().Peek(msg)) {
      if (msg.kind == WindowMessageKind::Quit) quit = true;
      if (!quit) engine.WndProc(msg);
    }
    if (quit) break;
    engine.RunFrameWithDt(1.0f / 60.0f);
    const std::string states = StateManager::Instance().Describe();
    if (states == last) continue;
    if (states == "GameState VictoryState") ++victories;
    if (seen.empty() || seen.back() != states) seen.push_back(states);
    if (states == "GameState") levels.push_back({frame, StatusKb("VmHWM:"), StatusKb("VmRSS:")});
    last = states;
  }
  engine.Shutdown();
  std::filesystem::current_path(cwd);

  for (const Sample& s : levels)
    std::printf("level at frame %ld: peak %ld kB, resident %ld kB\n", s.frame, s.peakKb, s.rssKb);
  std::printf("%zu levels, %d victory screens\n", levels.size(), victories);
  ASSERT_GE(levels.size(), 4u) << testing::PrintToString(seen);
  EXPECT_GE(victories, static_cast<int>(levels.size()) - 1);
  // Caches fill during the first levels; after that a level must not add
  // more than a little.
  const long second = levels[1].peakKb;
  const long lastPeak = levels.back().peakKb;
  EXPECT_LT(lastPeak - second, 16 * 1024) << "peak grew from " << second << " kB to " << lastPeak << " kB";
}

}  // namespace

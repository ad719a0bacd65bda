// What a player feels when a level starts, on a copy of the shipped data at
// 1920x1080 on the GL path (SDL's offscreen driver): the wall time from each
// level's load call to the end of its third drawn frame, and the longest
// frame of its first second against its median frame (and the same from the
// load to a second after the doors have opened, when the level first shows);
// then the peak resident
// memory of a whole drawn run of the scripted player (a child process,
// `--autoplay-style die`: the first level, the main menu, then the whole game
// again). Frames end with glFinish, so the pixels the driver's threads shade
// are counted in the frame that asked for them. These are wall times: on a
// loaded machine they grow, so the load average is printed beside them, and
// each level's start is also given in its own median frames. Exits 1 when a
// figure misses its goal.
//   level_start_bench [starts|memory]   (default: both)
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/GameWiring.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/Global.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/Clock.h"
#include "platform/PathResolver.h"
#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "bench/ShippedCopy.h"
#include "bench/BenchClock.h"

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

bool allMet = true;

void Figure(const char* what, double value, const char* unit, const char* goal, bool met) {
  std::printf("%-62s %10.3f %-3s goal %-12s %s\n", what, value, unit, goal, met ? "met" : "NOT MET");
  allMet = allMet && met;
}

double WallMs() { return static_cast<double>(PerfCounter()) * 1000.0 / static_cast<double>(PerfFrequency()); }

double LoadAverage() {
  double load = 0.0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

Engine& engine() { return Engine::Instance(); }
GameState* Gameplay() { return dynamic_cast<GameState*>(StateManager::Instance().mainState); }

double DrawnFrame() {
  const double start = WallMs();
  engine().RunFrameWithDt(kDt);
  glFinish();
  return WallMs() - start;
}

struct Start {
  std::string level;
  double toThirdFrame = 0.0;  // ms, from the load call
  double longestFirstSecond = 0.0;
  double longestToOpen = 0.0;  // up to a second after the doors have opened
  int openFrame = 0;           // the frame the player has control in
  double median = 0.0;
};

// From the load call (already made) to the end of the third drawn frame, then
// on until a second after the doors have opened (the level's pictures first
// show then), and 120 drawn frames more to find the level's median.
Start Measure(const std::string& level, double loadCall) {
  Start s;
  s.level = level;
  std::vector<double> start;
  constexpr int kMostFrames = 900;
  int open = -1;
  for (int i = 0; i < kMostFrames && (open < 0 || i < open + 60); ++i) {
    start.push_back(DrawnFrame());
    if (i == 2) s.toThirdFrame = WallMs() - loadCall;
    if (open < 0 && i >= 2 && ScoreManager::Instance().step == SCORE_IDLE) open = i;
  }
  // The median of drawn frames: one that shows what the last one showed
  // is not drawn again (a still scene).
  std::vector<double> later;
  GLRenderSystem* gl = engine().renderer ? engine().renderer->renderSystem : nullptr;
  for (int i = 0; i < 600 && later.size() < 120; ++i) {
    const uint64_t reused = gl ? gl->FramesReused() : 0;
    const double ms = DrawnFrame();
    if (!gl || gl->FramesReused() == reused) later.push_back(ms);
  }
  s.longestFirstSecond = *std::max_element(start.begin(), start.begin() + std::min<std::ptrdiff_t>(60, std::ssize(start)));
  s.longestToOpen = *std::max_element(start.begin(), start.end());
  s.openFrame = open;
  s.median = Median(later);
  return s;
}

const char* const kLevels[] = {"prefab/level1_2.json", "prefab/level2_1.json", "prefab/level2_2.json",
                               "prefab/level2_3.json", "prefab/level_boss.json"};

std::vector<Start> LevelStarts() {
  std::vector<Start> starts;
  StateManager& states = StateManager::Instance();
  states.ChangeState(StateFactory::Instance().Create("MainMenuState"));
  for (int i = 0; i < 120; ++i) DrawnFrame();
  // The first level loads when the gameplay state starts.
  double call = WallMs();
  states.ChangeState(StateFactory::Instance().Create("GameState"));
  for (int i = 0; i < 10 && !(Gameplay() && Gameplay()->levelLive); ++i) {
    call = WallMs();  // the state changes at a frame's end: its load is the next one's
    engine().RunFrameWithDt(kDt);
  }
  if (!Gameplay()) return starts;
  starts.push_back(Measure("prefab/level1_1.json", call));
  for (const char* level : kLevels) {
    GameState* game = Gameplay();
    if (!game) break;
    game->GoToLevel(level);
    call = WallMs();
    game->ChangeLevel();  // the load call the frame's update makes
    starts.push_back(Measure(level, call));
  }
  return starts;
}

void StartFigures() {
  std::printf("Level starts at 1920x1080, wall time (load average %.1f)\n", LoadAverage());
  for (const Start& s : LevelStarts()) {
    const std::string name = fs::path(s.level).stem().string();
    std::string what = name + ": load call to end of third drawn frame (ms)";
    Figure(what.c_str(), s.toThirdFrame, "ms", "<= 250", s.toThirdFrame <= 250.0);
    what = name + ": the same in median frames (" + std::to_string(s.median).substr(0, 5) + " ms)";
    std::printf("%-62s %10.1f\n", what.c_str(), s.median > 0.0 ? s.toThirdFrame / s.median : 0.0);
    what = name + ": longest frame of the first second / median";
    const double ratio = s.median > 0.0 ? s.longestFirstSecond / s.median : 0.0;
    Figure(what.c_str(), ratio, "x", "<= 3", ratio <= 3.0);
    what = name + ": the same up to 1 s after the doors open (frame " + std::to_string(s.openFrame) + ")";
    const double toOpen = s.median > 0.0 && s.openFrame >= 0 ? s.longestToOpen / s.median : 0.0;
    Figure(what.c_str(), toOpen, "x", "<= 3", s.openFrame >= 0 && toOpen <= 3.0);
  }
  std::printf("(load average %.1f at the end)\n", LoadAverage());
}

// The peak resident memory of a whole drawn run of the scripted player.
void MemoryFigure(const std::string& scripted, const fs::path& data) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string log = (data / "memory_run.txt").string();
    if (!std::freopen(log.c_str(), "w", stdout)) _exit(127);
    execl(scripted.c_str(), scripted.c_str(), "--data", data.c_str(), "--autoplay", "--autoplay-style", "die",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  const double start = WallMs();
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("%-62s %s\n", "whole drawn run", "FAILED (the scripted player did not finish)");
    allMet = false;
    return;
  }
  std::printf("%-62s %10.1f s\n", "whole drawn run, the first level twice (wall)", (WallMs() - start) / 1000.0);
  const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
  Figure("peak resident memory over the whole drawn run (MB)", peak, "MB", "<= 300", peak <= 300.0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  InstallGameWiring();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string source = BenchSourceRoot();
  const fs::path data = CopyShippedGame("level_start_bench");

  if (only.empty() || only == "memory") {
    const std::string scripted = (fs::path(argv[0]).parent_path() / ".." / "kiribane_scripted").string();
    MemoryFigure(scripted, data);
  }
  if (only.empty() || only == "starts") {
    if (chdir(data.c_str()) != 0) return 1;
    PathResolver::Instance().SetDataRoot(data.string());
    // No first state (logos, movie): the bench enters the menu and the levels itself.
    EngineServices::GameHooks hooks = EngineServices::Hooks();
    hooks.createFirstState = [] {};
    EngineServices::Install(std::move(hooks));
    Global::maxFPS = 0;
    Global::timerFrequency = static_cast<float>(PerfFrequency());
    engine().Init(1920, 1080, false);
    StartFigures();
    engine().Shutdown();
    fs::current_path(source);
  }
  fs::remove_all(data);
  return allMet ? 0 : 1;
}

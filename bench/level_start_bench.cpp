// What a player feels when a level starts, on a copy of the shipped data at
// 1920x1080 on the GL path (SDL's offscreen driver): the wall time from each
// level's load call to the end of its third drawn frame, and the longest
// frame of its first second against its median frame (and the same from the
// load to a second after the doors have opened, when the level first shows),
// each level entered as a player enters it (the first from the main menu's
// Play, the others after the doors have closed over the last one), with a
// breakdown of the longest frames (picture decode waits, uploads, mipmap
// builds; the process's CPU over all threads beside the wall time); then
// the peak resident memory of a whole drawn run of the scripted player (a child process,
// `--autoplay-style die`: the first level, the main menu, then the whole game
// again). Frames end with glFinish, so the pixels the driver's threads shade
// are counted in the frame that asked for them. These are wall times: on a
// loaded machine they grow, so the load average is printed beside them, and
// each level's start is also given in its own median frames. Exits 1 when a
// figure misses its goal.
//   level_start_bench [starts|memory]   (default: both)
// KB_BENCH_EVERY_FRAME=1 prints every measured frame's breakdown.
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
#include "platform/VirtualKeys.h"
#include "platform/WindowMessage.h"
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

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

GLRenderSystem* GL() { return engine().renderer ? engine().renderer->renderSystem : nullptr; }

// A frame's wall time, the process's CPU over all threads (the driver's
// shading included), and what it did with pictures.
struct FrameCost {
  double wall = 0.0;
  double cpu = 0.0;
  GLRenderSystem::PictureWork work;
};

FrameCost DrawnFrame() {
  FrameCost f;
  if (GL()) GL()->TakePictureWork();
  const double start = WallMs(), cpu = CpuMs();
  engine().RunFrameWithDt(kDt);
  glFinish();
  f.wall = WallMs() - start;
  f.cpu = CpuMs() - cpu;
  if (GL()) f.work = GL()->TakePictureWork();
  return f;
}

struct Start {
  std::string level;
  double toThirdFrame = 0.0;  // ms, from the load call
  double longestFirstSecond = 0.0;
  double longestToOpen = 0.0;  // up to a second after the doors have opened
  int openFrame = 0;           // the frame the player has control in
  double median = 0.0;
  double medianCpu = 0.0;
  std::vector<FrameCost> frames;  // from the load to a second after the doors open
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
    s.frames.push_back(DrawnFrame());
    start.push_back(s.frames.back().wall);
    if (i == 2) s.toThirdFrame = WallMs() - loadCall;
    if (open < 0 && i >= 2 && ScoreManager::Instance().step == SCORE_IDLE) open = i;
  }
  // The median of drawn frames: one that shows what the last one showed
  // is not drawn again (a still scene).
  std::vector<double> later, laterCpu;
  GLRenderSystem* gl = GL();
  for (int i = 0; i < 600 && later.size() < 120; ++i) {
    const uint64_t reused = gl ? gl->FramesReused() : 0;
    const FrameCost f = DrawnFrame();
    if (!gl || gl->FramesReused() == reused) {
      later.push_back(f.wall);
      laterCpu.push_back(f.cpu);
    }
  }
  s.longestFirstSecond = *std::max_element(start.begin(), start.begin() + std::min<std::ptrdiff_t>(60, std::ssize(start)));
  s.longestToOpen = *std::max_element(start.begin(), start.end());
  s.openFrame = open;
  s.median = Median(later);
  s.medianCpu = Median(laterCpu);
  return s;
}

// The longest frames from the load to a second after the doors open, with
// what each did, and the same by process CPU (steadier on a loaded machine).
void Breakdown(const Start& s) {
  std::vector<size_t> order(s.frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return s.frames[a].wall > s.frames[b].wall; });
  double mostCpu = 0.0;
  for (const FrameCost& f : s.frames) mostCpu = std::max(mostCpu, f.cpu);
  std::printf("  median frame %.1f ms wall, %.1f ms CPU; most CPU in a frame %.1f ms (%.2fx)\n", s.median, s.medianCpu,
              mostCpu, s.medianCpu > 0.0 ? mostCpu / s.medianCpu : 0.0);
  for (size_t k = 0; k < std::min<size_t>(4, order.size()); ++k) {
    const FrameCost& f = s.frames[order[k]];
    const GLRenderSystem::PictureWork& w = f.work;
    std::printf("  frame %3zu: %6.1f ms wall %6.1f CPU | wait %5.1f | %d up %5.1f MB %5.1f ms | %d mip %5.1f MB %5.1f ms\n",
                order[k], f.wall, f.cpu, w.waitMs, w.uploads, static_cast<double>(w.uploadBytes) / 1048576.0,
                w.uploadMs, w.mipmaps, static_cast<double>(w.mipmapBytes) / 1048576.0, w.mipmapMs);
    for (const std::string& picture : w.pictures) std::printf("             %s\n", picture.c_str());
  }
  if (!getenv("KB_BENCH_EVERY_FRAME")) return;
  for (size_t i = 0; i < s.frames.size(); ++i) {
    const FrameCost& f = s.frames[i];
    std::printf("  %3zu %6.1f %6.1f w%5.1f u%5.1f m%5.1f", i, f.wall, f.cpu, f.work.waitMs, f.work.uploadMs, f.work.mipmapMs);
    for (const std::string& picture : f.work.pictures) std::printf(" | %s", picture.c_str());
    std::printf("\n");
  }
}

const char* const kLevels[] = {"prefab/level1_2.json", "prefab/level2_1.json", "prefab/level2_2.json",
                               "prefab/level2_3.json", "prefab/level_boss.json"};

// A key pressed before a frame and let go after it, as a player's hand does.
void Tap(int key) {
  engine().WndProc({WindowMessageKind::KeyDown, static_cast<uint64_t>(key), 0});
  DrawnFrame();
  engine().WndProc({WindowMessageKind::KeyUp, static_cast<uint64_t>(key), 0});
}

// The doors close over the level and open onto their cover, as they do
// before every change of level in play (a restart, a won level's board);
// the level changes in the next frame's update.
void CloseOverLevel() {
  ScoreManager& score = ScoreManager::Instance();
  score.reloadLevel = true;
  score.step = SCORE_DOORS_CLOSE;
  for (int i = 0; i < 900 && score.step != SCORE_IDLE; ++i) DrawnFrame();
  score.reloadLevel = false;
}

std::vector<Start> LevelStarts() {
  std::vector<Start> starts;
  StateManager& states = StateManager::Instance();
  states.ChangeState(StateFactory::Instance().Create("MainMenuState"));
  // Play, chosen on the menu once its buttons show: its doors close, and the
  // first level loads when the gameplay state starts.
  double call = WallMs();
  for (int i = 0; i < 1200 && !(Gameplay() && Gameplay()->levelLive); ++i) {
    call = WallMs();  // the state changes at a frame's end: its load is the next one's
    if (!Gameplay() && i % 20 == 19) {
      Tap(VK::RETURN);
    } else {
      DrawnFrame();
    }
  }
  if (!Gameplay()) return starts;
  starts.push_back(Measure("prefab/level1_1.json", call));
  for (const char* level : kLevels) {
    GameState* game = Gameplay();
    if (!game) break;
    CloseOverLevel();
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
    Breakdown(s);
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

// What a player feels when a level starts, on a copy of the shipped data at
// 1920x1080 on the GL path (SDL's offscreen driver): the wall time from each
// level's load call to the end of its third drawn frame, and the longest
// frame of its first second against its median frame (and the same from the
// load to a second after the doors have opened, when the level first shows),
// each level entered as a player enters it (the first from the main menu's
// Play, the others after the doors have closed over the last one), with a
// breakdown of the longest frames (picture decode waits, uploads, mipmap
// builds; the process's CPU over all threads and the main thread's own
// beside the wall time) and the main menu's first frames' picture work; then
// the peak resident memory of a whole drawn run of the scripted player (a child process,
// `--autoplay-style die`: the first level, the main menu, then the whole game
// again). Frames end with glFinish, so the pixels the driver's threads shade
// are counted in the frame that asked for them. These are wall times: on a
// loaded machine they grow, so the load average is printed beside them, and
// each level's start is also given in its own median frames. Exits 1 when a
// figure misses its goal.
//   level_start_bench [starts|memory]   (default: both)
// KB_BENCH_EVERY_FRAME=1 prints every measured frame's breakdown. A level whose
// load-to-third-frame figure misses its goal has its load call and first
// frames broken down (update, render, picture work, the driver's finish,
// the decode workers' queue at each frame's end).
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

// The main thread's own CPU: the driver's first-use work (building its code
// for a draw) is done there; steadier than wall time on a loaded machine.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

GLRenderSystem* GL() { return engine().renderer ? engine().renderer->renderSystem : nullptr; }

// A frame's wall time, the process's CPU over all threads (the driver's
// shading included), and what it did with pictures.
struct FrameCost {
  double wall = 0.0;
  double cpu = 0.0;
  double mainCpu = 0.0;  // the main thread's
  double render = 0.0;  // the renderer's part of the frame (its picture work included)
  double finish = 0.0;  // glFinish: the driver's threads shading what was asked
  GLRenderSystem::PictureWork work;
  TextureDecoder::Load decoder;  // at the frame's end
  size_t held = 0;               // pictures decoded or decoding, not yet uploaded
};

FrameCost DrawnFrame() {
  FrameCost f;
  if (GL()) GL()->TakePictureWork();
  const double start = WallMs(), cpu = CpuMs(), mainCpu = ThreadCpuMs();
  engine().RunFrameWithDt(kDt);
  const double finishing = WallMs();
  glFinish();
  f.finish = WallMs() - finishing;
  f.wall = WallMs() - start;
  f.cpu = CpuMs() - cpu;
  f.mainCpu = ThreadCpuMs() - mainCpu;
  if (GLRenderSystem* gl = GL()) {
    f.work = gl->TakePictureWork();
    f.render = gl->renderRenderTime;
    f.decoder = gl->DecoderLoad();
    f.held = gl->PicturesHeld();
  }
  return f;
}

struct Start {
  std::string level;
  FrameCost load;             // the load call (1-1: the frame that makes it)
  double toThirdFrame = 0.0;  // ms, from the load call
  double longestFirstSecond = 0.0;
  double longestToOpen = 0.0;  // up to a second after the doors have opened
  int openFrame = 0;           // the frame the player has control in
  double median = 0.0;
  double medianCpu = 0.0;
  double medianMainCpu = 0.0;
  std::vector<FrameCost> frames;  // from the load to a second after the doors open
};

// From the load call (already made) to the end of the third drawn frame, then
// on until a second after the doors have opened (the level's pictures first
// show then), and 120 drawn frames more to find the level's median.
Start Measure(const std::string& level, double loadCall, const FrameCost& load) {
  Start s;
  s.level = level;
  s.load = load;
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
  std::vector<double> later, laterCpu, laterMain;
  GLRenderSystem* gl = GL();
  for (int i = 0; i < 600 && later.size() < 120; ++i) {
    const uint64_t reused = gl ? gl->FramesReused() : 0;
    const FrameCost f = DrawnFrame();
    if (!gl || gl->FramesReused() == reused) {
      later.push_back(f.wall);
      laterCpu.push_back(f.cpu);
      laterMain.push_back(f.mainCpu);
    }
  }
  s.longestFirstSecond = *std::max_element(start.begin(), start.begin() + std::min<std::ptrdiff_t>(60, std::ssize(start)));
  s.longestToOpen = *std::max_element(start.begin(), start.end());
  s.openFrame = open;
  s.median = Median(later);
  s.medianCpu = Median(laterCpu);
  s.medianMainCpu = Median(laterMain);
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
  // Frames without picture work (from the third on): what is left is the
  // game's and the driver's own, such as its first use of the level's draws.
  size_t mostMain = 0;
  double main = 0.0;
  for (size_t i = 3; i < s.frames.size(); ++i) {
    const GLRenderSystem::PictureWork& w = s.frames[i].work;
    if (w.uploads == 0 && w.mipmaps == 0 && w.waitMs == 0.0f && s.frames[i].mainCpu > main) {
      mostMain = i;
      main = s.frames[i].mainCpu;
    }
  }
  std::printf("  main thread: median frame %.1f ms CPU; most in a frame without picture work, frame %zu, %.1f ms (%.2fx)\n",
              s.medianMainCpu, mostMain, main, s.medianMainCpu > 0.0 ? main / s.medianMainCpu : 0.0);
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
    std::printf("  %3zu %6.1f %6.1f main %5.1f w%5.1f u%5.1f m%5.1f", i, f.wall, f.cpu, f.mainCpu, f.work.waitMs,
                f.work.uploadMs, f.work.mipmapMs);
    for (const std::string& picture : f.work.pictures) std::printf(" | %s", picture.c_str());
    std::printf("\n");
  }
}

void FrameLine(const char* name, const FrameCost& f) {
  const GLRenderSystem::PictureWork& w = f.work;
  const double pictures = w.waitMs + w.uploadMs + w.mipmapMs;
  std::printf("  %-8s %7.1f wall %7.1f CPU | update %6.1f | render %6.1f (wait %5.1f up %5.1f mip %5.1f) | finish %5.1f"
              " | workers: %zu queued %zu running %5.1f MB held, %zu pictures pending\n",
              name, f.wall, f.cpu, f.wall - f.render - f.finish, f.render - pictures, w.waitMs, w.uploadMs,
              w.mipmapMs, f.finish, f.decoder.queued, f.decoder.running,
              static_cast<double>(f.decoder.reserved) / 1048576.0, f.held);
  for (const std::string& picture : w.pictures) std::printf("             %s\n", picture.c_str());
}

// Where the time went from the load call to the end of the third frame.
void StallBreakdown(const Start& s) {
  std::printf("  over its goal: the load and its first three frames (ms)\n");
  FrameLine("load", s.load);
  const char* names[] = {"frame 0", "frame 1", "frame 2"};
  for (size_t i = 0; i < 3 && i < s.frames.size(); ++i) FrameLine(names[i], s.frames[i]);
}

const char* const kLevels[] = {"prefab/level1_2.json", "prefab/level2_1.json", "prefab/level2_2.json",
                               "prefab/level2_3.json", "prefab/level_boss.json"};

// A key pressed before a frame and let go after it, as a player's hand does.
FrameCost Tap(int key) {
  engine().WndProc({WindowMessageKind::KeyDown, static_cast<uint64_t>(key), 0});
  const FrameCost f = DrawnFrame();
  engine().WndProc({WindowMessageKind::KeyUp, static_cast<uint64_t>(key), 0});
  return f;
}

// The main menu's first drawn frames, entered as after the intro: the most
// picture work one of them does (it has no cover to spread it under), and
// each frame's share while any is done.
void MenuFigures(const std::vector<FrameCost>& frames) {
  if (frames.empty()) return;
  size_t most = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].work.uploadBytes > frames[most].work.uploadBytes) most = i;
  }
  const double mb = static_cast<double>(frames[most].work.uploadBytes) / 1048576.0;
  std::printf("%-62s %10.1f MB (frame %zu, %d pictures)\n", "main menu: most uploaded in one of its first frames", mb,
              most, frames[most].work.uploads);
  for (size_t i = 0; i < frames.size(); ++i) {
    const GLRenderSystem::PictureWork& w = frames[i].work;
    if (w.uploads == 0 && w.mipmaps == 0 && w.waitMs == 0.0f) continue;
    char name[32];
    std::snprintf(name, sizeof name, "menu %zu", i);
    FrameLine(name, frames[i]);
  }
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
  FrameCost load;
  std::vector<FrameCost> menu;
  for (int i = 0; i < 1200 && !(Gameplay() && Gameplay()->levelLive); ++i) {
    call = WallMs();  // the state changes at a frame's end: its load is the next one's
    if (!Gameplay() && i % 20 == 19) {
      load = Tap(VK::RETURN);
    } else {
      load = DrawnFrame();
    }
    if (i < 60) menu.push_back(load);
  }
  MenuFigures(menu);
  if (!Gameplay()) return starts;
  starts.push_back(Measure("prefab/level1_1.json", call, load));
  for (const char* level : kLevels) {
    GameState* game = Gameplay();
    if (!game) break;
    CloseOverLevel();
    game->GoToLevel(level);
    call = WallMs();
    const double cpu = CpuMs();
    if (GL()) GL()->TakePictureWork();
    game->ChangeLevel();  // the load call the frame's update makes
    FrameCost loading;
    loading.wall = WallMs() - call;
    loading.cpu = CpuMs() - cpu;
    if (GLRenderSystem* gl = GL()) {
      loading.work = gl->TakePictureWork();
      loading.decoder = gl->DecoderLoad();
      loading.held = gl->PicturesHeld();
    }
    starts.push_back(Measure(level, call, loading));
  }
  return starts;
}

// Every frame is drawn whole: a level that stands still at its start has
// most frames drawn again only where a few sprites changed, and its longest
// frame is held against the frames that draw the whole picture.
void StartFigures() {
  std::printf("Level starts at 1920x1080, wall time, each frame drawn whole (load average %.1f)\n", LoadAverage());
  if (GL()) GL()->SetDrawingInPart(false);
  const std::vector<Start> starts = LevelStarts();
  if (GL()) GL()->SetDrawingInPart(true);
  for (const Start& s : starts) {
    const std::string name = fs::path(s.level).stem().string();
    std::string what = name + ": load call to end of third drawn frame (ms)";
    Figure(what.c_str(), s.toThirdFrame, "ms", "<= 250", s.toThirdFrame <= 250.0);
    if (s.toThirdFrame > 250.0 || getenv("KB_BENCH_EVERY_FRAME")) StallBreakdown(s);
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

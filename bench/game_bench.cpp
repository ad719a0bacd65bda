// Whole-game figures on a copy of the shipped data at 1920x1080 on the GL
// path (SDL's offscreen driver): main-thread CPU of every level load and of
// the menu's, the engine frame without drawing on the boss level and on a
// level grown by 500 and 5 000 scenery objects, the boss level's frame with drawing,
// and peak resident memory over two passes through the menu and the levels.
// Each figure is printed beside its goal. Times are main-thread CPU time, so
// a loaded machine changes them little.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/GameWiring.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/PluginSystem.h"
#include "flow/GameState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/Clock.h"
#include "platform/PathResolver.h"
#include "bench/BenchClock.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  const std::string key(field);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

void Figure(const char* what, double value, const char* unit, const char* goal, bool met) {
  std::printf("%-58s %10.3f %-3s goal %-12s %s\n", what, value, unit, goal, met ? "met" : "NOT MET");
}

Engine& engine() { return Engine::Instance(); }

// One frame as the engine runs it, but without the drawing.
void FrameWithoutDrawing() {
  Engine& e = engine();
  e.UpdateRenderAndAudio(kDt);
  if (e.pluginSystem) e.pluginSystem->UpdateAll(kDt);
  EngineServices::ProcessTypedEvents();
}

double MedianFrameMs(int frames, bool drawing) {
  std::vector<double> samples;
  for (int i = 0; i < frames; ++i) {
    const double start = ThreadMs();
    if (drawing) {
      engine().RunFrameWithDt(kDt);
    } else {
      FrameWithoutDrawing();
    }
    samples.push_back(ThreadMs() - start);
  }
  return Median(samples);
}

GameState* Gameplay() { return dynamic_cast<GameState*>(StateManager::Instance().mainState); }

// The CPU of the frames that enter the level: the request, the frame that
// loads it and the first that draws it.
double EnterLevel(const std::string& path) {
  const double start = ThreadMs();
  Gameplay()->GoToLevel(path);
  engine().RunFrameWithDt(kDt);
  engine().RunFrameWithDt(kDt);
  return ThreadMs() - start;
}

const char* const kLevels[] = {"prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                               "prefab/level2_2.json", "prefab/level2_3.json", "prefab/level_boss.json"};

struct Pass {
  std::vector<std::pair<std::string, double>> loads;
  long peakKb = 0;
};

// The menu, then every level, a while each.
Pass PassThrough(int framesEach) {
  Pass pass;
  StateManager& states = StateManager::Instance();
  double start = ThreadMs();
  states.ChangeState(StateFactory::Instance().Create("MainMenuState"));
  engine().RunFrameWithDt(kDt);
  engine().RunFrameWithDt(kDt);
  pass.loads.emplace_back("main menu", ThreadMs() - start);
  for (int i = 0; i < framesEach; ++i) engine().RunFrameWithDt(kDt);

  start = ThreadMs();
  states.ChangeState(StateFactory::Instance().Create("GameState"));
  engine().RunFrameWithDt(kDt);
  engine().RunFrameWithDt(kDt);
  pass.loads.emplace_back(kLevels[0], ThreadMs() - start);
  for (int i = 0; i < framesEach; ++i) engine().RunFrameWithDt(kDt);
  for (size_t l = 1; l < std::size(kLevels); ++l) {
    if (!Gameplay()) break;
    pass.loads.emplace_back(kLevels[l], EnterLevel(kLevels[l]));
    for (int i = 0; i < framesEach; ++i) engine().RunFrameWithDt(kDt);
  }
  pass.peakKb = StatusKb("VmHWM:");
  return pass;
}

// Scenery as a level has it by the hundred: empty-named objects with a sprite,
// out of view. (No colliders: the collision pass tests all pairs by design.)
std::vector<GameObject*> AddScenery(int n) {
  std::vector<GameObject*> objects;
  GameObjectFactory& factory = GameObjectFactory::Instance();
  for (int i = 0; i < n; ++i) {
    GameObject* object = factory.CreateFromComponents({"TransformComponent", "SpriteComponent"});
    if (!object) break;
    object->SetPosition(Vector2D(-100000.0f - 50.0f * static_cast<float>(i), -100000.0f));
    objects.push_back(object);
  }
  return objects;
}

void GrowthFigures() {
  // A fresh gameplay state: the first level, no pause or game-over screen on top.
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
  for (int i = 0; i < 30; ++i) engine().RunFrameWithDt(kDt);
  std::printf("%-58s %s\n", "states while growing", EngineServices::DescribeStates().c_str());
  const size_t baseObjects = GameObjectFactory::Instance().objectLists.back()->size();
  const double base = MedianFrameMs(120, false);
  double perObject[2] = {0.0, 0.0};
  const int sizes[2] = {500, 5000};
  for (int s = 0; s < 2; ++s) {
    std::vector<GameObject*> trees = AddScenery(sizes[s]);
    const size_t objects = GameObjectFactory::Instance().objectLists.back()->size();
    const double frame = MedianFrameMs(sizes[s] > 1000 ? 30 : 120, false);
    perObject[s] = (frame - base) / static_cast<double>(sizes[s]) * 1000.0;
    char what[96];
    std::snprintf(what, sizeof what, "engine frame, no drawing, %zu objects (ms)", objects);
    if (sizes[s] == 5000) {
      Figure(what, frame, "ms", "<= 5", frame <= 5.0);
    } else {
      std::printf("%-58s %10.3f ms\n", what, frame);
    }
    const double start = ThreadMs();
    for (GameObject* tree : trees) GameObjectFactory::Instance().Destroy(tree);
    const double destroyUs = (ThreadMs() - start) / static_cast<double>(trees.size()) * 1000.0;
    std::snprintf(what, sizeof what, "destroying one of %d scenery objects (us)", sizes[s]);
    std::printf("%-58s %10.3f us\n", what, destroyUs);
  }
  std::printf("%-58s %10.3f ms (%zu objects)\n", "engine frame, no drawing, level 1-1 alone", base, baseObjects);
  std::printf("%-58s %10.3f us\n", "added cost per object at 500", perObject[0]);
  std::printf("%-58s %10.3f us\n", "added cost per object at 5 000", perObject[1]);
  const double ratio = perObject[0] > 0.0 ? perObject[1] / perObject[0] : 0.0;
  Figure("per-object cost, 5 000 against 500", ratio, "x", "<= 1.5 (flat)", ratio <= 1.5);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  InstallGameWiring();
  const int framesEach = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string source = __FILE__;
  source = source.substr(0, source.rfind("/bench/"));
  const fs::path data = fs::temp_directory_path() / ("kiribane_game_bench_" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::copy(source + "/game", data, fs::copy_options::recursive);
  std::ofstream(data / "Setting.json")
      << R"({"width":1920,"height":1080,"fullscreen":false,"draw_debug":false,"cheats_enable":false})";
  if (chdir(data.c_str()) != 0) return 1;
  PathResolver::Instance().SetDataRoot(data.string());

  // No first state (logos, movie): the bench enters the menu and the levels itself.
  EngineServices::GameHooks hooks = EngineServices::Hooks();
  hooks.createFirstState = [] {};
  EngineServices::Install(std::move(hooks));
  Global::maxFPS = 0;
  Global::timerFrequency = static_cast<float>(PerfFrequency());
  engine().Init(1920, 1080, false);

  std::printf("Whole game at 1920x1080, %d frames a level (main-thread CPU)\n", framesEach);
  if (argc > 2 && std::string(argv[2]) == "growth") {  // only the many-objects figures
    GrowthFigures();
    engine().Shutdown();
    return 0;
  }
  const Pass first = PassThrough(framesEach);
  for (const auto& [what, ms] : first.loads) {
    std::string label = "load " + what + " (ms)";
    Figure(label.c_str(), ms, "ms", "<= 200", ms <= 200.0);
  }

  const Pass second = PassThrough(framesEach);
  const double peak1 = static_cast<double>(first.peakKb) / 1024.0;
  const double peak2 = static_cast<double>(second.peakKb) / 1024.0;
  Figure("peak resident memory after the first pass (MB)", peak1, "MB", "<= 300", peak1 <= 300.0);
  Figure("peak resident memory after the second pass (MB)", peak2, "MB", "<= 300", peak2 <= 300.0);
  Figure("growth of the peak on the second pass (MB)", peak2 - peak1, "MB", "<= 16 (flat)", peak2 - peak1 <= 16.0);

  if (Gameplay()) {
    EnterLevel(kLevels[5]);
    for (int i = 0; i < 60; ++i) engine().RunFrameWithDt(kDt);
    std::printf("%-58s %s\n", "states on the boss level", EngineServices::DescribeStates().c_str());
    const double without = MedianFrameMs(300, false);
    Figure("boss level engine frame without drawing, median (ms)", without, "ms", "<= 0.2", without <= 0.2);
    const double with = MedianFrameMs(300, true);
    Figure("boss level frame with drawing at 1080p, median (ms)", with, "ms", "<= 2", with <= 2.0);
    GrowthFigures();
  }

  engine().Shutdown();
  fs::current_path(source);
  fs::remove_all(data);
  return 0;
}

// Whole-game figures on a copy of the shipped data at 1920x1080 on the GL
// path (SDL's offscreen driver): main-thread CPU of every level load and of
// the menu's, the engine frame without drawing on the boss level and on a
// level grown by 500 and 5 000 scenery objects, the boss level's frame with drawing,
// and peak resident memory over two passes through the menu and the levels;
// then every screen's fills: its overdraw, and its frame against a bare GL
// frame of that overdraw (wall time, so those want a quiet machine).
// Each figure is printed beside its goal, and the run fails when one is
// missed. Other times are main-thread CPU time, so a loaded machine changes
// them little.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>
#include <unistd.h>

#include "app/GameWiring.h"
#include "engine/CleanupSystem.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/PluginSystem.h"
#include "engine/TransformComponent.h"
#include "flow/GameState.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsManager.h"
#include "platform/Clock.h"
#include "platform/PathResolver.h"
#include "bench/ShippedCopy.h"
#include "bench/BareFrame.h"
#include "bench/BenchClock.h"
#include "bench/BigLevelPrefabs.h"
#include "render/GLRenderSystem.h"
#include "render/CameraManager.h"
#include "render/GLRenderWindow.h"
#include "render/Renderer.h"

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

bool g_allMet = true;  // the run fails when a figure misses its goal

void Figure(const char* what, double value, const char* unit, const char* goal, bool met) {
  std::printf("%-58s %10.3f %-3s goal %-12s %s\n", what, value, unit, goal, met ? "met" : "NOT MET");
  g_allMet = g_allMet && met;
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

// The level's doors have opened and the heroine has control.
bool InPlay() {
  const GameState* game = Gameplay();
  return game && game->levelLive && ScoreManager::Instance().step == SCORE_IDLE &&
         CameraManager::Instance().inputEnabled;
}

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
    // Linked as a level's loader links its objects, so the sprite goes where the object does.
    GameObject::LinkTransform(object, object->GetComponent<TransformComponent>());
    object->SetPosition(Vector2D(-100000.0f - 50.0f * static_cast<float>(i), -100000.0f));
    objects.push_back(object);
  }
  return objects;
}

// Destroys the objects as the game does, queued and gone in one cleanup
// pass: the CPU per object, in microseconds.
double DestroyUsPerObject(const std::vector<GameObject*>& objects) {
  const double start = ThreadMs();
  for (GameObject* object : objects) CleanupSystem::Instance().Destroy(object);
  CleanupSystem::Instance().Update(kDt);
  return (ThreadMs() - start) / static_cast<double>(objects.size()) * 1000.0;
}

// What drawing adds to the frame for each object out of view (gathering,
// culling and sorting the layers): the drawn frame less the undrawn one, from
// the level alone and with 20 000 more.
void DrawnGrowthFigure() {
  constexpr int kAdded = 20000;
  const double base = MedianFrameMs(60, true) - MedianFrameMs(60, false);
  std::vector<GameObject*> scenery = AddScenery(kAdded);
  const double undrawn = MedianFrameMs(60, false);
  const double drawn = MedianFrameMs(60, true);
  DestroyUsPerObject(scenery);
  std::printf("%-58s %10.3f ms\n", "drawing's part of the frame, level 1-1 alone", base);
  std::printf("%-58s %10.3f ms (%.3f ms undrawn)\n", "drawn frame, 20 000 objects out of view added", drawn, undrawn);
  const double perObject = (drawn - undrawn - base) / kAdded * 1000.0;
  Figure("drawing's cost per object out of view (us)", perObject, "us", "<= 0.2", perObject <= 0.2);
}

// A crowd of the shipped melee enemy far from the heroine and each other:
// making each (read, placed, started), one frame so their AI joins, then one
// cleanup pass destroying them all. Microseconds per enemy.
struct CrowdCosts {
  double makeUs = 0.0;
  double destroyUs = 0.0;
};

CrowdCosts EnemyCrowd(int n) {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  std::vector<GameObject*> enemies;
  const double start = ThreadMs();
  for (int i = 0; i < n; ++i) {
    GameObject* enemy = factory.CreatePrefab("prefab/kappa_melee.json");
    if (!enemy) break;
    enemy->SetPosition(Vector2D(-200000.0f - 400.0f * static_cast<float>(i), 50000.0f));
    enemy->InitializeComponents();
    enemies.push_back(enemy);
  }
  CrowdCosts c;
  if (enemies.empty()) return c;
  c.makeUs = (ThreadMs() - start) / static_cast<double>(enemies.size()) * 1000.0;
  FrameWithoutDrawing();
  // Half a second of drawn play before they go, as enemies go in a game: not
  // in the instant they were made, while all of a small crowd is still in
  // the caches, but after frames that have been through them.
  for (int i = 0; i < 30; ++i) engine().RunFrameWithDt(kDt);
  c.destroyUs = DestroyUsPerObject(enemies);
  return c;
}

void CrowdFigures() {
  // KB_BENCH_CROWD=N makes one crowd of N alone, for profiling it.
  if (const char* one = getenv("KB_BENCH_CROWD")) {
    const CrowdCosts c = EnemyCrowd(std::max(1, std::atoi(one)));
    std::printf("%-58s %10.3f us / %.3f us\n", "making / destroying an enemy", c.makeUs, c.destroyUs);
    return;
  }
  const CrowdCosts small = EnemyCrowd(200), big = EnemyCrowd(2000);
  std::printf("%-58s %10.3f us / %.3f us\n", "making an enemy, 200 / 2 000", small.makeUs, big.makeUs);
  std::printf("%-58s %10.3f us / %.3f us\n", "destroying an enemy in one pass, 200 / 2 000", small.destroyUs,
              big.destroyUs);
  const double make = small.makeUs > 0.0 ? big.makeUs / small.makeUs : 0.0;
  const double destroy = small.destroyUs > 0.0 ? big.destroyUs / small.destroyUs : 0.0;
  Figure("making enemies per enemy, 2 000 against 200", make, "x", "<= 1.5 (flat)", make > 0.0 && make <= 1.5);
  Figure("destroying enemies per enemy, 2 000 against 200", destroy, "x", "<= 1.5 (flat)",
         destroy > 0.0 && destroy <= 1.5);
}

// A big level's colliders as its loader places them along a wide strip:
// static slabs, and every fourth a walker falling onto them.
std::vector<GameObject*> AddBigLevelColliders(int n) {
  std::vector<GameObject*> objects;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> y(-300.0f, 300.0f);
  for (int i = 0; i < n; ++i) {
    GameObject* o = GameObjectFactory::Instance().CreatePrefab(i % 4 == 0 ? "bench_walker.json" : "bench_slab.json");
    if (!o) break;
    o->SetPosition(Vector2D(1.0e6f + 40.0f * static_cast<float>(i), y(rng)));
    o->InitializeComponents();
    objects.push_back(o);
  }
  return objects;
}

// The collision pass and the bodies' step, as the engine times them, in
// drawn frames of the level: the median in milliseconds.
double MedianPassMs(int frames) {
  std::vector<double> samples;
  for (int i = 0; i < frames; ++i) {
    engine().RunFrameWithDt(kDt);
    samples.push_back(ColliderManager::Instance().updateTime + PhysicsManager::Instance().updateTime);
  }
  return Median(samples);
}

// What an object of a big level adds to the collision frame in play, at 500
// and at 20 000 objects out of view (undrawn, so never put to sleep), with
// the frame drawn between two passes. Printed beside big_level_bench's
// passes run back to back, where a small level never leaves the caches.
void CollisionInPlayFigures() {
  WriteBigLevelPrefabs(".", "bench_slab.json", "bench_walker.json");
  const double base = MedianPassMs(60);
  const int sizes[2] = {500, 20000};
  double perObject[2] = {0.0, 0.0};
  for (int s = 0; s < 2; ++s) {
    std::vector<GameObject*> objects = AddBigLevelColliders(sizes[s]);
    perObject[s] = (MedianPassMs(40) - base) / static_cast<double>(sizes[s]) * 1000.0;
    DestroyUsPerObject(objects);
  }
  std::printf("%-58s %10.3f us / %.3f us\n", "collision frame per object in play, 500 / 20 000", perObject[0],
              perObject[1]);
  std::printf("%-58s %10.3f x\n", "collision frame per object in play, 20 000 against 500",
              perObject[0] > 0.0 ? perObject[1] / perObject[0] : 0.0);
}

void GrowthFigures() {
  // A fresh gameplay state: the first level, no pause or game-over screen on top.
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
  for (int i = 0; i < 30; ++i) engine().RunFrameWithDt(kDt);
  std::printf("%-58s %s\n", "states while growing", EngineServices::DescribeStates().c_str());
  const size_t baseObjects = GameObjectFactory::Instance().objectLists.back()->size();
  const double base = MedianFrameMs(120, false);
  double perObject[2] = {0.0, 0.0}, makeUs[2] = {0.0, 0.0}, destroyUs[2] = {0.0, 0.0};
  const int sizes[2] = {500, 5000};
  for (int s = 0; s < 2; ++s) {
    const double made = ThreadMs();
    std::vector<GameObject*> trees = AddScenery(sizes[s]);
    makeUs[s] = (ThreadMs() - made) / static_cast<double>(sizes[s]) * 1000.0;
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
    std::snprintf(what, sizeof what, "making one of %d scenery objects (us)", sizes[s]);
    std::printf("%-58s %10.3f us\n", what, makeUs[s]);
    destroyUs[s] = DestroyUsPerObject(trees);
    std::snprintf(what, sizeof what, "destroying one of %d scenery objects (us)", sizes[s]);
    std::printf("%-58s %10.3f us\n", what, destroyUs[s]);
  }
  std::printf("%-58s %10.3f ms (%zu objects)\n", "engine frame, no drawing, level 1-1 alone", base, baseObjects);
  std::printf("%-58s %10.3f us\n", "added cost per object at 500", perObject[0]);
  std::printf("%-58s %10.3f us\n", "added cost per object at 5 000", perObject[1]);
  const double ratio = perObject[0] > 0.0 ? perObject[1] / perObject[0] : 0.0;
  Figure("per-object cost, 5 000 against 500", ratio, "x", "<= 1.5 (flat)", ratio <= 1.5);
  const double making = makeUs[1] / makeUs[0], destroying = destroyUs[1] / destroyUs[0];
  Figure("making scenery per object, 5 000 against 500", making, "x", "<= 1.5 (flat)", making <= 1.5);
  Figure("destroying scenery per object, 5 000 against 500", destroying, "x", "<= 1.5 (flat)", destroying <= 1.5);
  DrawnGrowthFigure();
  CollisionInPlayFigures();
  CrowdFigures();  // last: the crowd's effects stay in the level
}

// The enemy crowd's figures alone, in a fresh first level (for profiling them).
void CrowdOnly() {
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
  for (int i = 0; i < 30; ++i) engine().RunFrameWithDt(kDt);
  CrowdFigures();
}

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// A screen's frames, each followed by a bare frame of the overdraw the last
// drawn frame had: fragments a pixel of the game area (with the copy to the
// window, one more, when the frame was drawn into the back buffer), and wall
// times up to the finished picture.
void ScreenFigures(const char* screen, int frames, double overdrawGoal, BareFrame& bare) {
  Renderer& renderer = *engine().renderer;
  GLRenderWindow* window = renderer.renderSystem->RenderWindow();
  int dw = 0, dh = 0;
  window->DrawableSize(dw, dh);
  const double pixels = static_cast<double>(Global::gameWidth) * static_cast<double>(Global::gameHeight);
  GLuint query = 0;
  glGenQueries(1, &query);
  std::vector<double> fills, game, drawnMs, bareMs;
  double last = 0.0;
  for (int i = 0; i < frames; ++i) {
    glFinish();
    double start = WallMs();
    glBeginQuery(GL_SAMPLES_PASSED, query);
    engine().RunFrameWithDt(kDt);
    glEndQuery(GL_SAMPLES_PASSED);
    glFinish();
    game.push_back(WallMs() - start);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    const bool direct = renderer.renderSystem->DrewToWindow();
    // An unchanged frame fills nothing.
    if (samples) last = static_cast<double>(samples) / pixels + (direct ? 0.0 : 1.0);
    if (samples) fills.push_back(last);
    if (samples) drawnMs.push_back(game.back());
    if (!(last > 0.0)) continue;
    start = WallMs();
    bare.Draw(last, dw, dh, direct);
    window->SwapBuffers();
    glFinish();
    bareMs.push_back(WallMs() - start);
  }
  glDeleteQueries(1, &query);
  renderer.renderSystem->Repaint();  // the bare frames drew over the window
  char what[96];
  const double overdraw = Median(fills);
  std::snprintf(what, sizeof what, "%s: overdraw, median (fragments a pixel)", screen);
  if (overdrawGoal > 0.0) {
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %.1f", overdrawGoal);
    Figure(what, overdraw, "x", goal, overdraw <= overdrawGoal);
  } else {
    std::printf("%-58s %10.3f x\n", what, overdraw);
  }
  // Drawn frames only: an unchanged frame is neither drawn nor copied.
  const double ratio = Median(bareMs) > 0.0 ? Median(drawnMs) / Median(bareMs) : 0.0;
  std::snprintf(what, sizeof what, "%s: frame / bare frame of its overdraw", screen);
  std::printf("%-58s %10.3f x   (median %.1f ms against %.1f ms)\n", what, ratio, Median(drawnMs), Median(bareMs));
  const double p95 = Percentile(game, 0.95);
  std::snprintf(what, sizeof what, "%s: frame p95, wall (ms)", screen);
  Figure(what, p95, "ms", "<= 16.7 quiet", p95 <= 16.7);
}

// The median overdraw of a few frames, printed without a goal (how a level's
// entry behind its doors compares with its play).
void OverdrawOnly(const std::string& what, int frames) {
  GLuint query = 0;
  glGenQueries(1, &query);
  std::vector<double> fills;
  const double pixels = static_cast<double>(Global::gameWidth) * static_cast<double>(Global::gameHeight);
  for (int i = 0; i < frames; ++i) {
    glBeginQuery(GL_SAMPLES_PASSED, query);
    engine().RunFrameWithDt(kDt);
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &samples);
    const bool direct = engine().renderer->renderSystem->DrewToWindow();
    if (samples) fills.push_back(static_cast<double>(samples) / pixels + (direct ? 0.0 : 1.0));
  }
  glDeleteQueries(1, &query);
  std::printf("%-58s %10.3f x\n", (what + ": overdraw, median").c_str(), Median(fills));
}

// Every screen as a player meets it, drawn at 1920x1080. Every frame is
// drawn whole: a frame drawn again only where a few sprites changed (the
// title's pulsing prompt) would count the fills of that part alone.
void FillFigures(int frames) {
  std::printf("Fills at %ux%u, %d frames a screen, each drawn whole (wall; the p95 goal is for a quiet machine)\n",
              Global::gameWidth, Global::gameHeight, frames);
  GLRenderSystem& gl = *engine().renderer->renderSystem;
  gl.SetDrawingInPart(false);
  BareFrame bare(static_cast<int>(Global::gameWidth), static_cast<int>(Global::gameHeight));
  StateManager& states = StateManager::Instance();
  states.ChangeState(StateFactory::Instance().Create("MainMenuState"));
  for (int i = 0; i < 30; ++i) engine().RunFrameWithDt(kDt);
  ScreenFigures("main menu", frames, 0.0, bare);
  states.ChangeState(StateFactory::Instance().Create("GameState"));
  for (size_t l = 0; l < std::size(kLevels) && Gameplay(); ++l) {
    if (l > 0) EnterLevel(kLevels[l]);
    for (int i = 0; i < 30; ++i) engine().RunFrameWithDt(kDt);
    OverdrawOnly(std::string(kLevels[l]) + " entering, behind its doors", 20);
    // The level as it is played: its doors open and gone.
    for (int i = 0; i < 900 && !InPlay(); ++i) engine().RunFrameWithDt(kDt);
    for (int i = 0; i < 30; ++i) engine().RunFrameWithDt(kDt);
    const bool boss = l + 1 == std::size(kLevels);
    ScreenFigures(kLevels[l], frames, boss ? 4.0 : 3.5, bare);
  }
  if (Gameplay()) {
    states.PushSubState(StateFactory::Instance().Create("VictoryState"));
    ScreenFigures("victory", 2 * frames, 5.0, bare);
  }
  gl.SetDrawingInPart(true);
}

// Shuts the engine down and removes the run's copy of the data, whichever
// figures were asked for: the exit status says whether they were all met.
int Finish(const std::string& source, const std::filesystem::path& data) {
  engine().Shutdown();
  std::filesystem::current_path(source);
  std::filesystem::remove_all(data);
  return g_allMet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  InstallGameWiring();
  const int framesEach = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string source = BenchSourceRoot();
  const fs::path data = CopyShippedGame("game_bench");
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
  const std::string only = argc > 2 ? argv[2] : "";
  if (only == "fills" || only == "growth" || only == "crowd") {  // the fills, the many-objects figures, or the enemies'
    if (only == "fills") FillFigures(framesEach);
    if (only == "growth") GrowthFigures();
    if (only == "crowd") CrowdOnly();
    return Finish(source, data);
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
  FillFigures(std::min(framesEach, 60));
  std::printf("%s\n", g_allMet ? "every figure met" : "NOT every figure met");
  return Finish(source, data);
}

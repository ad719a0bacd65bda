// Big levels: what an object costs in the collision pass and in a level's
// load and unload, at 500 objects and at 20 000. Flat costs keep a big level playable;
// each ratio is printed beside its goal and the run fails when one is missed.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/GameWiring.h"
#include "engine/ComponentFactory.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/LevelFactory.h"
#include "engine/RemovalBatch.h"
#include "engine/SpawnTriggerFactory.h"
#include "physics/ColliderManager.h"
#include "menus/ButtonComponent.h"
#include "menus/ButtonManager.h"
#include "physics/PhysicsManager.h"
#include "platform/PathResolver.h"
#include "platform/StopRequest.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/ScrollingComponent.h"
#include "render/ScrollingSystem.h"
#include "bench/BenchClock.h"
#include "bench/BigLevelPrefabs.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool Figure(const char* what, double value, double goal) {
  const bool met = value <= goal;
  std::printf("%-58s %10.3f x   goal <= %-8.1f %s\n", what, value, goal, met ? "met" : "NOT MET");
  return met;
}

// A level of n objects along a wide strip: ground slabs (static) and walkers
// (moving, under gravity), as a big level would place them.
std::string Level(int n) {
  std::ostringstream o;
  o << R"({"Name": "Big", "objects": [)";
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> y(-300.0f, 300.0f);
  for (int i = 0; i < n; ++i) {
    o << (i ? ", " : "") << R"({"Src": ")" << (i % 4 == 0 ? "walker.json" : "slab.json") << R"(", "Position": [)"
      << 40.0f * static_cast<float>(i) << ", " << y(rng) << "]}";
  }
  o << "]}";
  return o.str();
}

struct World {
  GameObjectFactory::NameIndex names;
  GameObjectFactory::ObjectList objects;
  ColliderManager::List colliders;
  PhysicsManager::List bodies;
  World() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.nameIndexes.push_back(&names);
    f.objectLists.push_back(&objects);
    ColliderManager::Instance().PushList(&colliders);
    PhysicsManager::Instance().PushList(&bodies);
  }
  ~World() {
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.ShutdownTopObjects();
    f.RemoveObjectLists(&names, &objects);
    ColliderManager::Instance().RemoveList(&colliders);
    PhysicsManager::Instance().RemoveList(&bodies);
  }
};

struct Costs {
  double loadUs = 0.0;   // per object
  double frameUs = 0.0;  // per object, collision pass and integration
  double unloadUs = 0.0;  // per object, every object shut down and deleted
};

// Writes through a buffer larger than the last-level cache, so the next
// frame finds none of the level in any cache: both sizes then pay the same
// for each line they touch, and what is left of a ratio is the work itself.
void EmptyCaches() {
  static std::vector<char> buffer(64u << 20);
  for (size_t at = 0; at < buffer.size(); at += 64) buffer[at] = static_cast<char>(buffer[at] + 1);
}

Costs Measure(const std::filesystem::path& data, int n, bool coldFrames = false) {
  std::ofstream(data / "big.json") << Level(n);
  auto world = std::make_unique<World>();
  const double start = ThreadMs();
  LevelFactory::Instance().LoadLevel("big.json");
  Costs c;
  c.loadUs = (ThreadMs() - start) * 1000.0 / n;
  std::vector<double> frames, collide;
  const char* more = getenv("BIG_LEVEL_FRAMES");  // for profiling the frames alone
  const int count = more ? std::max(1, std::atoi(more)) : 20;
  for (int i = 0; i < count; ++i) {
    if (coldFrames) EmptyCaches();
    const double t = ThreadMs();
    ColliderManager::Instance().Update(kDt);
    collide.push_back(ThreadMs() - t);
    PhysicsManager::Instance().Update(kDt);
    frames.push_back(ThreadMs() - t);
  }
  c.frameUs = Median(frames) * 1000.0 / n;
  const double unload = ThreadMs();
  world.reset();
  c.unloadUs = (ThreadMs() - unload) * 1000.0 / n;
  if (getenv("BIG_LEVEL_DETAIL")) {
    std::printf("%d objects: frame %.3f ms, collision %.3f ms; per object: load %.3f us, unload %.3f us\n", n,
                Median(frames), Median(collide), c.loadUs, c.unloadUs);
  }
  return c;
}

// Each cost's median over the rounds, of one size of each round.
Costs MedianCosts(const std::vector<std::pair<Costs, Costs>>& rounds, Costs std::pair<Costs, Costs>::*size) {
  std::vector<double> load, frame, unload;
  for (const auto& round : rounds) {
    load.push_back((round.*size).loadUs);
    frame.push_back((round.*size).frameUs);
    unload.push_back((round.*size).unloadUs);
  }
  return {Median(load), Median(frame), Median(unload)};
}

// One prefab of n components (sprites and colliders by turns), loaded once:
// the cost per component.
double PrefabLoadUsPerComponent(const std::filesystem::path& data, int n) {
  std::ostringstream o;
  o << R"({"Name": "Many", "data": [{"ComponentName": "TransformComponent"})";
  for (int i = 0; i < n; ++i) {
    o << R"(, {"ComponentName": "ColliderComponent", "IsStatic": true, "CollisionIndex": 4, "CollideWithVector": [1],
              "CollisionShapes": [{"Type": "box", "Center": [)" << i << R"(, 0], "Dimension": [8, 8]}]})";
  }
  o << "]}";
  std::ofstream(data / "many.json") << o.str();
  World world;
  const double start = ThreadMs();
  GameObject* object = GameObjectFactory::Instance().CreatePrefab("many.json");
  if (object) object->InitializeComponents();
  return (ThreadMs() - start) * 1000.0 / n;
}

// A spawn-trigger file of n triggers, loaded and then run for a few frames
// with nobody near: the cost per trigger.
double TriggersUsPerTrigger(const std::filesystem::path& data, int n) {
  std::ostringstream o;
  o << R"({"Spawn Triggers": [)";
  for (int i = 0; i < n; ++i) {
    o << (i ? ", " : "") << R"({"Name": "T", "data": [{"ComponentName": "TransformComponent", "Position": [)"
      << 100 * i << R"(, 0, 0]}, {"ComponentName": "ColliderComponent", "CollisionIndex": 32, "CollideWithVector": [1],
        "CollisionShapes": [{"Type": "box", "Center": [0, 0], "Dimension": [50, 800]}]},
        {"ComponentName": "SpawnTriggerComponent", "Barrier": false, "SpawnPoints": [],
         "PreSpawns": [{"Filename": "slab.json", "Location": [)" << 100 * i << R"(, 900]}]}]})";
  }
  o << "]}";
  std::ofstream(data / "triggers.json") << o.str();
  World world;
  const double start = ThreadMs();
  SpawnTriggerFactory::Instance().LoadTriggers("triggers.json", -1e9f);
  for (int i = 0; i < 3; ++i) ColliderManager::Instance().Update(kDt);
  return (ThreadMs() - start) * 1000.0 / n;
}

// A level loaded at a checkpoint past every destructible: half of its n
// objects are made and refused (behind the checkpoint). The cost per object.
double RefusedLoadUsPerObject(const std::filesystem::path& data, int n) {
  std::ostringstream o;
  o << R"({"Name": "Behind", "objects": [)";
  for (int i = 0; i < n; ++i) {
    o << (i ? ", " : "") << R"({"Src": ")" << (i % 2 ? "crate.json" : "slab.json") << R"(", "Position": [)"
      << 40 * i << ", 0]}";
  }
  o << "]}";
  std::ofstream(data / "behind.json") << o.str();
  World world;
  const double start = ThreadMs();
  LevelFactory::Instance().LoadLevelAtCheckpoint("behind.json", 40.0f * static_cast<float>(n));
  return (ThreadMs() - start) * 1000.0 / n;
}

// n components joined to their list, then all shut down together as a
// closing menu or level does (in one batch): the median cost per component
// of seven tries.
template <typename T, typename Join, typename Leave>
double LeaveInBatchUs(int n, Join join, Leave leave) {
  std::vector<double> tries;
  for (int t = 0; t < 7; ++t) {
    std::vector<T> items(static_cast<size_t>(n));
    for (T& item : items) join(item);
    const double start = ThreadMs();
    {
      RemovalBatch batch;
      for (T& item : items) leave(item);
    }
    tries.push_back((ThreadMs() - start) * 1000.0 / n);
  }
  return Median(tries);
}

// Buttons, scrolling backgrounds and debug rectangles leaving their lists,
// 10 000 against 1 000 each (one at a time would be ~10x).
bool DrawListFigures() {
  GLRenderSystem renderer;  // holds the debug-rectangle list
  ScrollingSystem& scrolling = ScrollingSystem::Instance();
  const auto buttons = [](int n) {
    return LeaveInBatchUs<ButtonComponent>(
        n, [](ButtonComponent& b) { b.Initialize(); }, [](ButtonComponent& b) { b.Shutdown(); });
  };
  const auto backgrounds = [&scrolling](int n) {
    return LeaveInBatchUs<ScrollingComponent>(
        n, [&](ScrollingComponent& c) { scrolling.Join(&c); }, [&](ScrollingComponent& c) { c.Shutdown(); });
  };
  const auto rects = [](int n) {
    return LeaveInBatchUs<DebugRectComponent>(
        n, [](DebugRectComponent& r) { r.Initialize(); }, [](DebugRectComponent& r) { r.Shutdown(); });
  };
  bool met = true;
  for (const auto& [what, cost] : {std::pair<const char*, std::function<double(int)>>{"button", buttons},
                                   {"scrolling background", backgrounds},
                                   {"debug rectangle", rects}}) {
    const double small = cost(1000), big = cost(10000);
    char line[96];
    std::snprintf(line, sizeof line, "%s leaving in one batch, 1 000 / 10 000", what);
    std::printf("%-58s %10.3f us / %.3f us\n", line, small, big);
    std::snprintf(line, sizeof line, "%s removals, 10 000 against 1 000", what);
    met = Figure(line, big / small, 1.5) && met;
  }
  return met;
}

// How long a stop request waits on the long loop running when it comes: a
// thread sends SIGTERM while `work` runs; the milliseconds from the signal
// to the work's end. Negative when the work ended before the signal.
double StopSeenMs(const std::function<void()>& work) {
  Engine::InstallStopSignals();
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    kill(getpid(), SIGTERM);
  });
  work();
  const double ms = StopRequest::Pending() ? StopRequest::MillisecondsPending() : -1.0;
  sender.join();
  Engine::ClearStopSignal();
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  return ms;
}

bool StopFigure(const char* what, double ms) {
  const bool met = ms >= 0.0 && ms <= 1000.0;
  std::printf("%-58s %10.3f ms  goal <= 1000     %s\n", what, ms, ms < 0.0 ? "ENDED BEFORE THE SIGNAL" : met ? "met" : "NOT MET");
  return met;
}

bool StopFigures(const std::filesystem::path& data) {
  std::ofstream(data / "huge.json") << Level(100000);
  bool met = StopFigure("stop request seen in a 100 000-object level load", StopSeenMs([] {
                          World world;
                          LevelFactory::Instance().LoadLevel("huge.json");
                        }));
  met = StopFigure("stop request seen in a prefab of 100 000 components",
                   StopSeenMs([&] { PrefabLoadUsPerComponent(data, 100000); })) && met;
  met = StopFigure("stop request seen in 20 000 spawn triggers", StopSeenMs([&] { TriggersUsPerTrigger(data, 20000); })) &&
        met;
  return met;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("kiribane_big_level_bench_" + std::to_string(getpid()));
  fs::create_directories(data);
  WriteBigLevelPrefabs(data, "slab.json", "walker.json");
  std::ofstream(data / "crate.json") << R"({"Name": "", "Tag": "Destructible", "data": [{"ComponentName": "TransformComponent"},
    {"ComponentName": "ColliderComponent", "IsStatic": true, "CollisionIndex": 4, "CollideWithVector": [1],
     "CollisionShapes": [{"Type": "box", "Center": [0, 0], "Dimension": [32, 32]}]}]})";
  PathResolver::Instance().SetDataRoot(data.string());
  InstallGameWiring();
  ComponentFactory::Instance().RegisterCreators();
  GameObjectFactory::Instance().RegisterTags();

  if (const char* sizes = getenv("BIG_LEVEL_SIZES")) {
    for (const char* p = sizes; *p;) {
      char* end = nullptr;
      const long n = std::strtol(p, &end, 10);
      if (end == p) break;
      Measure(data, static_cast<int>(n));
      p = *end ? end + 1 : end;
    }
    if (getenv("BIG_LEVEL_ONLY")) return 0;  // those sizes alone, for a profiler
  }
  // The two sizes by turns, three times, and the median round: the machine's
  // state drifts over seconds (one build read 1.1x to 2.5x from one run to
  // the next), and sizes measured side by side keep one slow spell from
  // deciding the ratio.
  std::vector<std::pair<Costs, Costs>> rounds;
  for (int round = 0; round < 3; ++round) {
    const Costs small = Measure(data, 500);
    rounds.emplace_back(small, Measure(data, 20000));
    std::printf("%-58s %10.3f us / %.3f us\n", "collision frame per object, 500 / 20 000", small.frameUs,
                rounds.back().second.frameUs);
  }
  const Costs small = MedianCosts(rounds, &std::pair<Costs, Costs>::first);
  const Costs big = MedianCosts(rounds, &std::pair<Costs, Costs>::second);
  std::vector<double> frameRatios;
  for (const auto& [s, b] : rounds) frameRatios.push_back(b.frameUs / s.frameUs);
  // The same frames with the caches emptied before each: a small level's
  // colliders no longer stay in the core's own cache from one pass to the
  // next, as they do above and not in a drawn game (game_bench's figure).
  const Costs smallCold = Measure(data, 500, true), bigCold = Measure(data, 20000, true);
  // The unload against 5 000: at 500 it runs on what the frames left in the
  // caches, so the step that would show a quadratic is the one from 5 000.
  const Costs middle = Measure(data, 5000);
  // 5 000 objects no longer fit the core's own cache either, but do fit the shared one.
  std::printf("%-58s %10.3f us / %.3f us / %.3f us\n", "collision frame per object, 500 / 5 000 / 20 000", small.frameUs,
              middle.frameUs, big.frameUs);
  std::printf("%-58s %10.3f us / %.3f us\n", "collision frame per object, caches emptied, 500 / 20 000",
              smallCold.frameUs, bigCold.frameUs);
  std::printf("%-58s %10.3f x   (no goal: the work alone)\n", "collision frame per object, caches emptied, 20 000 / 500",
              bigCold.frameUs / smallCold.frameUs);
  std::printf("%-58s %10.3f us / %.3f us\n", "level load per object, 500 / 20 000", small.loadUs, big.loadUs);
  std::printf("%-58s %10.3f us / %.3f us / %.3f us\n", "level unload per object, 500 / 5 000 / 20 000", small.unloadUs,
              middle.unloadUs, big.unloadUs);
  const double prefabSmall = PrefabLoadUsPerComponent(data, 500), prefabBig = PrefabLoadUsPerComponent(data, 5000);
  const double triggersSmall = TriggersUsPerTrigger(data, 200), triggersBig = TriggersUsPerTrigger(data, 2000);
  std::printf("%-58s %10.3f us / %.3f us\n", "prefab load per component, 500 / 5 000", prefabSmall, prefabBig);
  std::printf("%-58s %10.3f us / %.3f us\n", "spawn triggers per trigger, 200 / 2 000", triggersSmall, triggersBig);
  bool met = Figure("collision frame per object, 20 000 against 500 (median round)", Median(frameRatios), 1.5);
  met = Figure("level load per object, 20 000 against 500", big.loadUs / small.loadUs, 1.5) && met;
  met = Figure("level unload per object, 20 000 against 5 000", big.unloadUs / middle.unloadUs, 1.5) && met;
  met = Figure("prefab load per component, 5 000 against 500", prefabBig / prefabSmall, 1.5) && met;
  met = Figure("spawn triggers per trigger, 2 000 against 200", triggersBig / triggersSmall, 1.5) && met;
  const double refusedSmall = RefusedLoadUsPerObject(data, 500), refusedBig = RefusedLoadUsPerObject(data, 20000);
  std::printf("%-58s %10.3f us / %.3f us\n", "checkpoint load, half refused, per object, 500 / 20 000", refusedSmall,
              refusedBig);
  met = Figure("checkpoint load per object, 20 000 against 500", refusedBig / refusedSmall, 1.5) && met;
  met = DrawListFigures() && met;
  met = StopFigures(data) && met;
  fs::remove_all(data);
  return met ? 0 : 1;
}

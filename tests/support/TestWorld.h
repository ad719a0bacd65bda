#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The services a world sets up, for the suites that use them too.
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TileMapColliderSystem.h"
#include "platform/PathResolver.h"
#include "render/GLRenderSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteRegistry.h"
#include "tests/support/FrameStepper.h"
#include "tests/support/RunResult.h"
#include "tests/support/TestPaths.h"

class SpriteComponent;

// What one suite's world needs from the services: the data folder and which
// of a loaded state's lists it lends to which system.
struct WorldSetup {
  std::string data;               // a fixture folder, or an absolute path; empty: left alone
  bool copyData = false;          // a fresh copy in a temporary folder (tests may write into it)
  bool registerAll = true;        // the game's component creators and object tags
  bool objects = true;            // object list and name index lent to the object factory
  bool ai = false;
  bool timers = false;
  bool physics = false;
  bool colliders = false;
  bool tileMaps = false;
  bool particles = false;
  bool input = false;             // a fresh key block
  bool renderer = false;          // a renderer without GL behind the sprite registry
  bool spriteLayer = false;       // with a sprite layer of the world's own
  bool gameSize = false;          // a 1280 x 720 game in a client of the same size
  bool trace = false;             // the frame trace records from the start
  bool logToDebugger = true;      // log lines on standard error
  int logMask = 0;                // lines of these levels also go to LogText()
  bool shutdownObjects = true;    // at the end: components shut down first, or objects just deleted
};

// One loaded state as the services see it: the lists it lends them, lent in
// Lend and taken back in Return, the objects left in it deleted.
class WorldLists {
 public:
  explicit WorldLists(WorldSetup setup) : setup(std::move(setup)) {}
  WorldLists(const WorldLists&) = delete;
  WorldLists& operator=(const WorldLists&) = delete;
  virtual ~WorldLists() = default;

  void Lend();
  void Return();

  WorldSetup setup;
  GameObjectFactory::NameIndex names;
  GameObjectFactory::ObjectList objects;
  AIManager::AIList aiList;
  TimerManager::TimerList timerList;
  PhysicsManager::List physicsList;
  ColliderManager::List colliderList;
  TileMapColliderSystem::List tileMapList;
  ParticleLayer particleLayer;
  std::vector<SpriteComponent*> sprites;
  std::unique_ptr<GLRenderSystem> renderer;
  TempDir data;
  TempDir logDir;
  LogSink log;

 private:
  bool lent = false;
};

// The base of every suite's test world: the set-up above around each test,
// and the helpers the suites share.
class TestWorld : public testing::Test, public WorldLists {
 protected:
  explicit TestWorld(WorldSetup setup) : WorldLists(std::move(setup)) {}

  void SetUp() override { Lend(); }
  void TearDown() override { Return(); }

  // The plugins a state run by the state manager depends on: the states, the
  // input latches, tweens, timers.
  static void StateFrame(float dt);

  // One frame at the world's own step, for the helpers below.
  virtual void Step() {}
  // The frame time of Step, in seconds.
  virtual float FrameTime() const { return 1.0f / 60.0f; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // As many frames as make `s` seconds at the world's step.
  void Seconds(float s) { Frames(FramesIn(s)); }
  int FramesIn(float s) const { return static_cast<int>(std::lround(s / FrameTime())); }
  // Frames until `done` holds, at most `limit`.
  template <typename Done>
  RunResult RunUntil(Done done, int limit = 2000) {
    return RunResult::Until([this] { Step(); }, done, limit);
  }

  static InputState& Keys();
  static void Press(int key);
  static void Release(int key);
  // Presses for one frame.
  void Tap(int key) {
    Press(key);
    Step();
    Release(key);
  }

  // Made from the prefab and initialised; null when it cannot be made.
  static GameObject* Spawn(const std::string& prefab) {
    GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (object) object->InitializeComponents();
    return object;
  }
  static GameObject* Find(const std::string& name) { return GameObjectFactory::Instance().FindByName(name); }
  int CountNamed(const std::string& name) const {
    return static_cast<int>(
        std::count_if(objects.begin(), objects.end(), [&](const GameObject* o) { return o->name == name; }));
  }
  // The traced lines of one kind ("sound", "music") since the last call,
  // whole or with the kind cut off.
  static std::vector<std::string> Traced(const std::string& kind, bool keepKind = true);
  static int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  static std::string MainStateName();
  // What went to the log sink of `logMask` so far.
  std::string LogText();
};

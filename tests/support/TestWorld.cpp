/*
 * Connects one test's own object, timer, physics and render lists to the engine's singletons while
 * the test runs, so the code under test works on a world the test can inspect. Lend follows the
 * switches in setup, Return undoes it, and the lent flag pairs the two. Objects are torn down
 * before the other lists are withdrawn. The remaining helpers use the same singletons to set keys,
 * filter the frame trace and read back the log.
 */
#include "tests/support/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <iterator>

// Sets lent only as its last step, so when copying the data folder throws, Return does nothing.
void WorldLists::Lend() {
  Logger& logger = Logger::Instance();
  if (setup.logToDebugger) logger.toDebugger = true;
  if (!setup.data.empty()) {
    const std::string source = setup.data[0] == '/' ? setup.data : FixturePath(setup.data);
    if (setup.copyData) CopyDataFolder(source, data.Path());
    UseDataFolder(setup.copyData ? data.Path() : source);
  }
  if (setup.logMask) {
    log.levelMask = setup.logMask;
    log.file.open(logDir.File("log.txt"));
    logger.AddSink(&log);
  }
  if (setup.registerAll) {
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
  }
  if (setup.objects) {
    GameObjectFactory& factory = GameObjectFactory::Instance();
    factory.nameIndexes.push_back(&names);
    factory.objectLists.push_back(&objects);
  }
  if (setup.ai) AIManager::Instance().lists.push_back(&aiList);
  if (setup.timers) TimerManager::Instance().lists.push_back(&timerList);
  if (setup.physics) PhysicsManager::Instance().PushList(&physicsList);
  if (setup.colliders) ColliderManager::Instance().PushList(&colliderList);
  if (setup.tileMaps) TileMapColliderSystem::Instance().PushList(&tileMapList);
  if (setup.particles) ParticleSystemManager::Instance().layers.push_back(&particleLayer);
  if (setup.input) InputManager::Instance().SetState(new InputState());
  if (setup.renderer) {
    renderer = std::make_unique<GLRenderSystem>();
    SpriteRegistry::Instance().renderer = renderer.get();
    if (setup.spriteLayer) SpriteRegistry::Instance().AddLayer(sprites);
  }
  if (setup.gameSize) {
    Global::gameWidth = Global::clientWidth = 1280;
    Global::gameHeight = Global::clientHeight = 720;
  }
  if (setup.trace) {
    FrameTrace::Instance().enabled = true;
    // Dropping these lines keeps earlier traces out of the test's first Traced call.
    FrameTrace::Instance().Take();
  }
  lent = true;
}

void WorldLists::Return() {
  if (!lent) return;
  lent = false;
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (setup.objects) {
    // Components still reach the systems while they shut down.
    if (!factory.objectLists.empty() && factory.objectLists.back() == &objects) {
      if (setup.shutdownObjects) factory.ShutdownTopObjects();
      else factory.ClearTopObjects();
    } else {
      // Another list is on top here, and the factory's top-list calls would hit that one, so the
      // objects are deleted directly.
      for (GameObject* object : objects) delete object;
      objects.clear();
      names.clear();
    }
    factory.RemoveObjectLists(&names, &objects);
  }
  // These two have no list per world, so they are emptied whole whatever the setup asked for.
  CleanupSystem::Instance().Clear();
  TweenSystem::Instance().Clear();
  if (setup.timers) TimerManager::Instance().RemoveList(&timerList);
  if (setup.ai) {
    auto& lists = AIManager::Instance().lists;
    lists.erase(std::remove(lists.begin(), lists.end(), &aiList), lists.end());
    AIManager::Instance().pending.clear();
  }
  if (setup.physics) PhysicsManager::Instance().RemoveList(&physicsList);
  if (setup.colliders) ColliderManager::Instance().RemoveList(&colliderList);
  if (setup.tileMaps) TileMapColliderSystem::Instance().RemoveList(&tileMapList);
  if (setup.particles) ParticleSystemManager::Instance().RemoveLayer(&particleLayer);
  if (renderer) {
    SpriteRegistry& registry = SpriteRegistry::Instance();
    if (setup.spriteLayer) registry.RemoveLayer(sprites);
    // If a test put another renderer in the registry, its textures are left alone.
    if (registry.renderer == renderer.get()) {
      registry.ReleaseTextures();  // made by this world's renderer
      registry.renderer = nullptr;
    }
  }
  auto& sinks = Logger::Instance().sinks;
  // The log sink dies with this world, so its address must go; when it was never added, nothing is
  // found.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), &log), sinks.end());
  FrameTrace::Instance().enabled = false;
}

InputState& TestWorld::Keys() { return *InputManager::Instance().state; }

void TestWorld::Press(int key) {
  Keys().down[key] = 1;
  Keys().latched[key] = 0;
}

void TestWorld::Release(int key) {
  Keys().down[key] = 0;
  Keys().latched[key] = 1;
}

std::vector<std::string> TestWorld::Traced(const std::string& kind, bool keepKind) {
  // The trailing space keeps "sound" from matching a line that starts with "sounds". Lines of
  // other kinds are taken and dropped too, so a later call for another kind misses them.
  const std::string prefix = kind + " ";
  std::vector<std::string> out;
  for (const std::string& line : FrameTrace::Instance().Take()) {
    if (line.rfind(prefix, 0) == 0) out.push_back(keepKind ? line : line.substr(prefix.size()));
  }
  return out;
}

std::string TestWorld::LogText() {
  // Buffered lines must reach the file before a second stream reads it.
  log.file.flush();
  std::ifstream in(logDir.File("log.txt"));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

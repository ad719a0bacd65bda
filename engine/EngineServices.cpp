/*
 * Routes the engine's start-up, frame, shut-down and reset steps to its singletons. Two sets of
 * callbacks live here: the game's, which several of these functions call, and the scene's, which
 * are only stored and handed out. An empty game callback means the step is skipped, logged, or
 * done the engine's own way, so the engine can run without a game. ResetServices returns the
 * services to a fresh state but leaves the installed game callbacks in place, so another run in
 * the same process can use them again.
 */
#include "engine/EngineServices.h"

#include <utility>

#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/DynamicTransformComponent.h"
#include "engine/DynamicTransformSystem.h"
#include "engine/Engine.h"
#include "engine/EventDispatcher.h"
#include "engine/GameEventManager.h"
#include "engine/Global.h"
#include "engine/GameObjectFactory.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/Logger.h"
#include "engine/PluginSystem.h"
#include "engine/PropertyManager.h"
#include "engine/Random.h"
#include "engine/SpawnTriggerFactory.h"
#include "engine/LevelFactory.h"
#include "engine/FrameTrace.h"
#include "engine/TimerManager.h"
#include "engine/TransformComponent.h"
#include "engine/TweenSystem.h"
#include "physics/ColliderComponent.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "physics/TileMapColliderSystem.h"
#include "physics/TileMapComponent.h"
#include "platform/Clock.h"
#include "platform/DebugBars.h"
#include "platform/MessageQueue.h"
#include "platform/PathResolver.h"
#include "platform/PlatformWindow.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "render/ConePS.h"
#include "render/DebugRectComponent.h"
#include "render/FontManager.h"
#include "render/InfiniteScrollingComponent.h"
#include "render/RenderHooks.h"
#include "render/ParticleSystemManager.h"
#include "render/ScrollingComponent.h"
#include "render/ScrollingSystem.h"
#include "render/SpherePS.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/VideoManager.h"

namespace EngineServices {

namespace {
GameHooks& InstalledHooks() {
  static GameHooks hooks;
  return hooks;
}
}  // namespace

// The whole set is replaced, not merged: a callback left empty in the new set is empty afterwards,
// even if the old set had it. References handed out by Hooks() stay valid and see the new set.
void Install(GameHooks hooks) { InstalledHooks() = std::move(hooks); }

const GameHooks& Hooks() { return InstalledHooks(); }

namespace {
// A function-local static is built on the first call, so InstallScene can run during another
// file's static initialisation without depending on the order in which files are initialised.
SceneHooks& InstalledScene() {
  static SceneHooks hooks;
  return hooks;
}
}  // namespace

void InstallScene(SceneHooks hooks) { InstalledScene() = std::move(hooks); }

const SceneHooks& Scene() { return InstalledScene(); }

// The strings are the keys a component is looked up by and need not match the class: PhysicsCom is
// filed as "PhysicsComponent" and AnimationSpriteCom as "AnimationSpriteComponent". Renaming a
// class must leave its string alone.
void RegisterEngineComponents(ComponentFactory& f) {
  f.Register<PhysicsCom>("PhysicsComponent");
  f.Register<SpriteComponent>("SpriteComponent");
  f.Register<AnimationSpriteCom>("AnimationSpriteComponent");
  f.Register<TransformComponent>("TransformComponent");
  f.Register<ColliderComponent>("ColliderComponent");
  f.Register<DynamicTransformComponent>("DynamicTransformComponent");
  f.Register<AIComponent>("AIComponent");
  f.Register<ScrollingComponent>("ScrollingComponent");
  f.Register<InfiniteScrollingComponent>("InfiniteScrollingComponent");
  f.Register<ComplexSpriteComponent>("ComplexSpriteComponent");
  f.Register<TileMapComponent>("TileMapComponent");
  f.Register<DebugRectComponent>("DebugRectComponent");
  f.Register<SpherePS>("SpherePS");
  f.Register<ConePS>("ConePS");
}

void RegisterComponentsAndTags() {
  ComponentFactory::Instance().RegisterCreators();
  GameObjectFactory::Instance().RegisterTags();
}

void ConstructSingletons() {
  // Calling an empty std::function throws std::bad_function_call, hence the test before each
  // optional hook in this file.
  if (Hooks().constructSingletons) Hooks().constructSingletons();
}

void CreateFirstState() {
  if (Hooks().createFirstState) {
    Hooks().createFirstState();
  } else {
    KB_LOG(LOG_ERROR, "No game is installed: running without a state");
  }
}

void CreateInputBlock() { InputManager::Instance().SetState(new InputState()); }

// A game's hook takes the place of the engine's list and does not extend it. A game that wants the
// engine's plugins as well has to add them from its hook, for instance by calling AddEnginePlugins
// at the right point in its own order.
void BuildPluginList(PluginSystem& plugins) {
  if (Hooks().buildPluginList) Hooks().buildPluginList(plugins);
  else AddEnginePlugins(plugins);
}

void AddEnginePlugins(PluginSystem& plugins) {
  plugins.Add(&InputManager::Instance());
  plugins.Add(&PropertyManager::Instance());
  plugins.Add(&ColliderManager::Instance());
  plugins.Add(&TileMapColliderSystem::Instance());
  plugins.Add(&PhysicsManager::Instance());
  plugins.Add(&AIManager::Instance());
  plugins.Add(&DynamicTransformSystem::Instance());
  plugins.Add(&ScrollingSystem::Instance());
  plugins.Add(&GameEventManager::Instance());
  plugins.Add(&TweenSystem::Instance());
  plugins.Add(&TimerManager::Instance());
  plugins.Add(&CleanupSystem::Instance());
  plugins.Add(&ParticleSystemManager::Instance());
}

void ForwardInputMessage(const WindowMessage& msg) {
  // The state pointer may be null, and the message is then dropped; ReleaseHeldKeys makes the same
  // test.
  InputState* keys = InputManager::Instance().state;
  if (keys) keys->HandleMessage(Engine::Instance().window, msg.kind, msg.wParam, msg.lParam);
}

void ReleaseHeldKeys() {
  InputState* keys = InputManager::Instance().state;
  if (keys) keys->ReleaseHeldKeys();
}

void UpdateAudio(float dt) { AudioManager::Instance().Update(dt); }

// Values that listeners queue for a type while its queue drains stay there until the next call, so
// a listener that queues again cannot hold up the frame.
void ProcessTypedEvents() { EventDispatcher::Instance().ProcessQueues(); }

void ShutdownStates() {
  if (Hooks().shutdownStates) Hooks().shutdownStates();
}

void ReleaseAudio() {
  AudioManager::Instance();  // released even when nothing ever played
  AudioManager::Release();
}

void ResetServices() {
  if (Hooks().resetServices) Hooks().resetServices();

  // GameObject's destructor calls CleanupSystem, so the game's hook and the object factory come
  // before that system's rebuild: an object deleted in those steps is still forgotten by the
  // instance that knew it.
  GameObjectFactory::Rebuild();
  ComponentFactory::Rebuild();
  LevelFactory::Rebuild();
  SpawnTriggerFactory::Rebuild();
  GameEventManager::Rebuild();
  AIManager::Rebuild();
  CleanupSystem::Rebuild();
  TweenSystem::Rebuild();
  TimerManager::Rebuild();
  EventDispatcher::Rebuild();
  InputManager::Rebuild();
  DynamicTransformSystem::Rebuild();
  ColliderManager::Rebuild();
  TileMapColliderSystem::Rebuild();
  PhysicsManager::Rebuild();
  CameraManager::Rebuild();
  ScrollingSystem::Rebuild();
  ParticleSystemManager::Rebuild();
  SpriteRegistry::Rebuild();
  VideoManager::Rebuild();
  FontManager::Rebuild();
  AudioManager::Release();
  FrameTrace::Rebuild();
  Engine::Rebuild();
  // The sinks may belong to whoever added them: dropped, not deleted.
  Logger::Instance().sinks.clear();
  Logger::Rebuild();

  MessageQueue::Instance().Clear();
  PathResolver::Instance() = PathResolver();
  DebugBars::Reset();
  SetActiveClock(nullptr);
  ResetPlatformHeadless();
  // A fixed seed, so that each run after a reset starts from the same point.
  SeedGameRand(1);
  Global::ResetToDefaults();  // last: the rebuilt systems' counters go too
  RenderHooks::Install();
}

// Gives an empty string when no game has installed a description.
std::string DescribeStates() { return Hooks().describeStates ? Hooks().describeStates() : std::string(); }

}  // namespace EngineServices

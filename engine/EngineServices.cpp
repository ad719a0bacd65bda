#include "engine/EngineServices.h"

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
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
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "gameplay/LootManager.h"
#include "menus/ButtonManager.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TileMapColliderSystem.h"
#include "platform/Clock.h"
#include "platform/DebugBars.h"
#include "platform/MessageQueue.h"
#include "platform/PathResolver.h"
#include "platform/PlatformWindow.h"
#include "render/CameraManager.h"
#include "render/FontManager.h"
#include "render/ParticleSystemManager.h"
#include "render/ScrollingSystem.h"
#include "render/SpriteRegistry.h"
#include "render/VideoManager.h"

// Each service joins the program here with one line, in the order the engine
// builds and updates them.
namespace EngineServices {

void RegisterComponentsAndTags() {
  ComponentFactory::Instance().RegisterCreators();
  GameObjectFactory::Instance().RegisterTags();
}

void ConstructSingletons() {
  // PhysicsManager, AIManager, ColliderManager, TileMapColliderSystem, ButtonManager,
  // LootManager, TweenSystem, TimerManager, CleanupSystem: in this order, because
  // the constructors that publish profiling counters append them in this order.
  PhysicsManager::Instance();
  AIManager::Instance();
  ColliderManager::Instance();
  TileMapColliderSystem::Instance();
  ButtonManager::Instance();
  LootManager::Instance();
  TweenSystem::Instance();
  TimerManager::Instance();
  CleanupSystem::Instance();
}

void CreateFirstState() {
  const char* name = Global::inEditor ? "GameState" : "SplashState";
  BaseState* state = StateFactory::Instance().Create(name);
  if (!state) {
    KB_LOG(LOG_ERROR, "The first state \"" << name << "\" cannot be made: running without a state");
    return;
  }
  StateManager::Instance().ChangeState(state);
}

void CreateInputBlock() { InputManager::Instance().SetState(new InputState()); }

void BuildPluginList(PluginSystem& plugins) {
  // The update order of the whole program:
  // StateManager, ButtonManager, InputManager, PropertyManager, ColliderManager,
  // TileMapColliderSystem, PhysicsManager, AIManager, DynamicTransformSystem,
  // ScrollingSystem, GameEventManager, TweenSystem, TimerManager, CleanupSystem,
  // ParticleSystemManager.
  plugins.Add(&StateManager::Instance());
  plugins.Add(&ButtonManager::Instance());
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
  InputState* keys = InputManager::Instance().state;
  if (keys) keys->HandleMessage(Engine::Instance().window, msg.kind, msg.wParam, msg.lParam);
}

void ReleaseHeldKeys() {
  InputState* keys = InputManager::Instance().state;
  if (keys) keys->ReleaseHeldKeys();
}

void UpdateAudio(float dt) { AudioManager::Instance().Update(dt); }

void ProcessTypedEvents() { EventDispatcher::Instance().ProcessQueues(); }

void ShutdownStates() { StateManager::Instance().Shutdown(); }

void ReleaseAudio() {
  AudioManager::Instance();  // released even when nothing ever played
  AudioManager::Release();
}

void ResetServices() {
  StateManager::Rebuild();
  StateFactory::Rebuild();
  ScoreManager::Rebuild();
  ButtonManager::Rebuild();
  LootManager::Rebuild();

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
  SeedGameRand(1);
  Global::ResetToDefaults();  // last: the rebuilt systems' counters go too
}

std::string DescribeStates() { return StateManager::Instance().Describe(); }

}  // namespace EngineServices

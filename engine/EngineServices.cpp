#include "engine/EngineServices.h"

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/ComponentFactory.h"
#include "engine/DynamicTransformSystem.h"
#include "engine/GameObjectFactory.h"
#include "engine/PluginSystem.h"
#include "engine/PropertyManager.h"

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
  AIManager::Instance();
}

void CreateFirstState() {}

void CreateInputBlock() {}

void BuildPluginList(PluginSystem& plugins) {
  // The update order of the whole program:
  // StateManager, ButtonManager, InputManager, PropertyManager, ColliderManager,
  // TileMapColliderSystem, PhysicsManager, AIManager, DynamicTransformSystem,
  // ScrollingSystem, GameEventManager, TweenSystem, TimerManager, CleanupSystem,
  // ParticleSystemManager.
  plugins.Add(&PropertyManager::Instance());
  plugins.Add(&AIManager::Instance());
  plugins.Add(&DynamicTransformSystem::Instance());
}

void ForwardInputMessage(const WindowMessage& msg) { (void)msg; }

void ReleaseHeldKeys() {}

void UpdateAudio(float dt) { AudioManager::Instance().Update(dt); }

void ProcessTypedEvents() {}

void ShutdownStates() {}

void ReleaseAudio() {
  AudioManager::Instance();  // released even when nothing ever played
  AudioManager::Release();
}

std::string DescribeStates() { return ""; }

}  // namespace EngineServices

#pragma once
#include <functional>
#include <string>

#include "platform/WindowMessage.h"

class ComponentFactory;
class GameObject;
class PluginSystem;

// The engine's wiring to its services, kept in one place: which singletons
// exist before the first state, the plugin update order, and the calls the
// frame and shut-down make on services that are not plugins. What a game adds
// (its components, services, states and enemy rules) comes in through
// GameHooks, installed once at start-up by the game's composition root.
namespace EngineServices {

struct GameHooks {
  // The game's own component names; the engine's own are registered first.
  std::function<void(ComponentFactory&)> registerComponents;
  // The services to build before the renderer, in their fixed order.
  std::function<void()> constructSingletons;
  std::function<void()> createFirstState;
  // The whole program's update order.
  std::function<void(PluginSystem&)> buildPluginList;
  std::function<void()> shutdownStates;
  std::function<std::string()> describeStates;
  // The game's own services back to their start-up state.
  std::function<void()> resetServices;
  // Aims an enemy's AI components at the player (which may be null).
  std::function<void(GameObject* enemy, GameObject* player)> aimAtPlayer;
  // The enemy climbs out of the ground as it appears ("emerge").
  std::function<bool(const GameObject* enemy)> emergesFromGround;
  // A menu level loads on the way back from a level: its backdrop starts hidden.
  std::function<bool()> returningToMenu;
};

// Replaces the hooks; an engine without a game runs with none.
void Install(GameHooks hooks);
const GameHooks& Hooks();

// What the engine's own code asks of the layers above it (particles,
// sprites, camera, tile maps), installed by the render layer
// (render/RenderHooks.cpp) before main runs and again at every reset.
struct SceneHooks {
  // The object still shows particles that must play out before it goes.
  std::function<bool(const GameObject& object)> heldByParticles;
  // A level's barrier file and tile-map prefab, by path.
  std::function<void(const std::string& path)> loadBarriers;
  std::function<void(const std::string& path)> loadTileMap;
  // Hides the object's first sprite; false when it has none.
  std::function<bool(GameObject& object)> hideSprite;
  // The last ambush wave is gone: the camera opens the arena, and with
  // `releaseBarrier` the barrier ahead of it as well.
  std::function<void(bool releaseBarrier)> endAmbush;
  // Plays the named animation of the object's animated sprite (no restart,
  // forward); nothing when it has no such sprite.
  std::function<void(GameObject& object, const std::string& animation)> playAnimation;
  // `then` runs when the named animation of the object's animated sprite
  // ends; nothing when it has no such sprite or animation.
  std::function<void(GameObject& object, const std::string& animation, std::function<void()> then)> onAnimationEnd;
  // Starts the object's first particle system.
  std::function<void(GameObject& object)> playParticles;
};
void InstallScene(SceneHooks hooks);
const SceneHooks& Scene();

void RegisterComponentsAndTags();   // component creators and object tags
// The engine's own component classes (transforms, AI base, sprites,
// particles, scrolling, colliders, bodies, tile maps) under their data names.
void RegisterEngineComponents(ComponentFactory& factory);
void ConstructSingletons();         // before the renderer, in a fixed order
void CreateFirstState();
void CreateInputBlock();
void BuildPluginList(PluginSystem& plugins);
// The engine's own plugins, in their update order: input, properties,
// collision, physics, AI, transforms, scrolling, object events, tweens,
// timers, clean-up, particles.
void AddEnginePlugins(PluginSystem& plugins);
void ForwardInputMessage(const WindowMessage& msg);
void ReleaseHeldKeys();             // window deactivated
void UpdateAudio(float dt);
void ProcessTypedEvents();
void ShutdownStates();
void ReleaseAudio();

// Every service and setting as at start-up (the property registry, filled
// during static initialisation, and the installed hooks stay): the game's
// services first (their objects still reach the systems), then the object
// model, the systems, and the platform's queues, bars and clock. For runs
// that share one process.
void ResetServices();

// "Main [Sub ...]" for traces; empty while there is no state.
std::string DescribeStates();

}  // namespace EngineServices

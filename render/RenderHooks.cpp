/*
 * Fills two tables of callbacks through which physics and engine code reach sprites, particles,
 * the camera and tile maps without including render code. Install builds both tables and hands
 * them over, once during static initialization and again whenever it is called. The callbacks look
 * up the renderer and managers when they run, so neither has to exist at installation.
 */
#include "render/RenderHooks.h"

#include "engine/EngineServices.h"
#include "engine/GameObject.h"
#include "physics/PhysicsDrawHooks.h"
#include "physics/TileMapColliderSystem.h"
#include "physics/TileMapComponent.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/ConePS.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/ParticleSystem.h"
#include "render/SpherePS.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/TileMapDrawing.h"

namespace {

PhysicsDrawHooks::Hooks PhysicsDrawing() {
  PhysicsDrawHooks::Hooks hooks;
  hooks.createRect = [](const Vector2D& position, const Vector2D& size) {
    return SpriteRegistry::Instance().CreateDebugRect(position, size);
  };
  hooks.placeRect = [](DebugRectComponent& rect, const Vector2D& center) {
    // Only the translation is written, so the rectangle keeps the size it was created with.
    rect.modelView.m[3] = center.x;
    rect.modelView.m[7] = center.y;
  };
  hooks.showRect = [](DebugRectComponent& rect, bool visible) { rect.visible = visible; };
  hooks.removeRect = [](DebugRectComponent& rect) { rect.LeaveDebugList(); };
  hooks.tileTexture = [](const std::string& name) { return SpriteRegistry::Instance().GetTexture(name); };
  hooks.tileMapsChanged = [] {
    if (GLRenderSystem* rs = SpriteRegistry::Instance().renderer) TileMapDrawing::HookRenderer(*rs);
  };
  // Empties both debug lists whole, whatever put shapes in them. Like the other callbacks that use
  // the renderer, it does nothing while there is none.
  hooks.clearTileShapes = [] {
    if (GLRenderSystem* rs = SpriteRegistry::Instance().renderer) {
      rs->outlines.clear();
      rs->lines.clear();
    }
  };
  hooks.showTileShapes = [](const TileMapComponent& map) {
    if (GLRenderSystem* rs = SpriteRegistry::Instance().renderer) {
      TileMapDrawing::BuildDebugShapes(map, rs->outlines, rs->lines);
      TileMapDrawing::HookRenderer(*rs);
    }
  };
  return hooks;
}

// Asked of every object leaving: its systems of class T found through the
// class index, with no list made and no component's class named.
template <typename T>
bool HeldBy(const GameObject& object) {
  const auto [first, last] = object.GetComponents<T>();
  for (auto it = first; it != last; ++it) {
    // The cast is unchecked and relies on the class index listing only components of class T.
    T* system = static_cast<T*>(*it);
    // Looping systems are left out: they keep reviving particles and could hold their object for
    // ever.
    if (!system->GetLooping() && system->HasLiveParticle()) return true;
  }
  return false;
}

EngineServices::SceneHooks Scene() {
  EngineServices::SceneHooks hooks;
  // Only these two classes are asked, so a further concrete particle system must be added here to
  // hold its object.
  hooks.heldByParticles = [](const GameObject& object) {
    return HeldBy<SpherePS>(object) || HeldBy<ConePS>(object);
  };
  hooks.loadBarriers = [](const std::string& path) { CameraManager::Instance().LoadBarriers(path); };
  hooks.loadTileMap = [](const std::string& path) { TileMapColliderSystem::Instance().LoadTileMap(path); };
  hooks.hideSprite = [](GameObject& object) {
    auto* sprite = object.GetComponent<SpriteComponent>();
    if (sprite) sprite->visible = false;
    // Tells the caller whether there was a sprite to hide.
    return sprite != nullptr;
  };
  hooks.endAmbush = [](bool releaseBarrier) {
    CameraManager::Instance().EndAmbush();
    if (releaseBarrier) CameraManager::Instance().ReleaseFrontBarrier();
  };
  hooks.playAnimation = [](GameObject& object, const std::string& animation) {
    if (auto* sprite = object.GetComponent<AnimationSpriteCom>()) sprite->Play(animation, false, true);
  };
  // Replaces any callback the animation already had. Without the sprite or the named animation,
  // the given callback is dropped and never called, so nothing essential may hang on it alone.
  hooks.onAnimationEnd = [](GameObject& object, const std::string& animation, std::function<void()> then) {
    auto* sprite = object.GetComponent<AnimationSpriteCom>();
    if (Animation* found = sprite ? sprite->FindAnimation(animation) : nullptr) found->onEnd = std::move(then);
  };
  hooks.playParticles = [](GameObject& object) {
    const std::vector<ParticleSystem*> systems = object.GetParticleSystems();
    // Starts only the first system in the object's list; an object with none is left alone.
    if (!systems.empty()) systems.front()->Play();
  };
  return hooks;
}

// The constant exists for the call in its initializer; the comma operator discards the void result
// and yields true. The call only builds callbacks, so it needs no renderer yet.
[[maybe_unused]] const bool installedAtStart = (RenderHooks::Install(), true);

}  // namespace

void RenderHooks::Install() {
  PhysicsDrawHooks::Install(PhysicsDrawing());
  EngineServices::InstallScene(Scene());
}

/*
 * Collects an object's sprites and particle systems in component order. Each component's runtime
 * class is hashed and compared with a fixed set of class-name hashes, then cast. A subclass of a
 * listed class is therefore left out until its own name is added here.
 */
#include "engine/GameObject.h"

#include "engine/TypeHash.h"
#include "render/ParticleSystem.h"
#include "render/SpriteComponent.h"

// The object's drawn parts, by the exact classes of the render layer: defined
// here so that the object model includes nothing above the engine.
namespace {
// Dereferencing makes typeid report the runtime class; a null component would throw
// std::bad_typeid.
uint32_t ExactKey(const BaseComponent* component) { return TypeHashOf(typeid(*component)); }
}  // namespace

std::vector<SpriteComponent*> GameObject::GetSpriteComponents() const {
  static const uint32_t sprite = TypeHashOfName("class SpriteComponent");
  static const uint32_t animated = TypeHashOfName("class AnimationSpriteCom");
  static const uint32_t complex = TypeHashOfName("class ComplexSpriteComponent");
  std::vector<SpriteComponent*> result;
  for (BaseComponent* component : components) {
    const uint32_t key = ExactKey(component);
    if (key != sprite && key != animated && key != complex) continue;
    // The cast also guards against another class whose hash happens to equal a listed one.
    if (auto* s = dynamic_cast<SpriteComponent*>(component)) result.push_back(s);
  }
  return result;
}

std::vector<ParticleSystem*> GameObject::GetParticleSystems() const {
  static const uint32_t sphere = TypeHashOfName("class SpherePS");
  static const uint32_t cone = TypeHashOfName("class ConePS");
  std::vector<ParticleSystem*> result;
  for (BaseComponent* component : components) {
    const uint32_t key = ExactKey(component);
    if (key != sphere && key != cone) continue;
    if (auto* p = dynamic_cast<ParticleSystem*>(component)) result.push_back(p);
  }
  return result;
}

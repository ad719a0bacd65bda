#pragma once
#include "engine/Component.h"

class AnimationSpriteCom;
class GameObject;

// Turns a slash that crosses its object into one hit point of damage, with a
// flash where the stroke crossed and, on enemies, a splatter further along it.
class TakeHitBehaviour : public Component<TakeHitBehaviour> {
 public:
  // Makes the effect objects, which then live in the state's object list.
  void Initialize() override;
  // Reads the properties, then listens to collisions.
  void Deserialize(const rapidjson::Value& data, int& index) override;
  virtual void PositionEffects(float angle);

  // The collision handler: a qualifying slash costs one hit point.
  void OnHit(GameObject* other);
  void PlayHitEffect(float angle);

  GameObject* slashEffect = nullptr;
  AnimationSpriteCom* slashEffectSprite = nullptr;
  GameObject* damageEffect = nullptr;  // enemies only
  AnimationSpriteCom* damageEffectSprite = nullptr;
};

// A prefab object with its components initialised, or null when it cannot be
// made (reported by the factory).
GameObject* CreateEffectObject(const char* path, AnimationSpriteCom** sprite);

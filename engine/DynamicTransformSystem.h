#pragma once
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class DynamicTransformComponent;

// Turns and scales the transforms of every dynamic transform each frame; one
// flat list for all states, never frozen.
class DynamicTransformSystem : public Plugin, public Singleton<DynamicTransformSystem> {
 public:
  static DynamicTransformSystem& Instance();

  void Update(float dt) override;
  // Takes out every entry of the component.
  void Remove(DynamicTransformComponent* component);

  // False once the instance is gone at exit, for components deleted later.
  static bool Alive();

  std::vector<DynamicTransformComponent*> components;

 private:
  friend class Singleton<DynamicTransformSystem>;
  DynamicTransformSystem();
  ~DynamicTransformSystem() override;
};

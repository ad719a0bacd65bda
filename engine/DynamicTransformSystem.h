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
  // Appends the component.
  void Add(DynamicTransformComponent* component);
  // Takes out every entry of the component. While a RemovalBatch is open a
  // component shut down waits for it to close, and all that left go in one
  // pass; the list is read or changed here only once they have. One being
  // deleted goes at once.
  void Remove(DynamicTransformComponent* component, bool deleting = false);

  // False once the instance is gone at exit, for components deleted later.
  static bool Alive();

  std::vector<DynamicTransformComponent*> components;

 private:
  friend class Singleton<DynamicTransformSystem>;
  DynamicTransformSystem();
  ~DynamicTransformSystem() override;
  void ApplyRemovals();  // those waiting for a batch

  std::vector<DynamicTransformComponent*> leaving;  // removals waiting for the open batch
};

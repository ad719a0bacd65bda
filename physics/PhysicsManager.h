#pragma once
#include <cstdint>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class PhysicsCom;

// Moves every registered body once a frame with an explicit Euler step:
// position from the velocity before the step, then velocity from force and
// gravity. Enemy bodies move by a scaled time during focus mode.
class PhysicsManager : public Plugin, public Singleton<PhysicsManager> {
 public:
  using List = std::vector<PhysicsCom*>;

  static PhysicsManager& Instance();

  void Update(float dt) override;
  // Appends to the newest list; nothing while there is none.
  void Add(PhysicsCom* body);
  // Every entry, out of the first list that holds it; while a RemovalBatch
  // is open, once it closes, with all the others that left.
  void Remove(PhysicsCom* body);

  void PushList(List* list);
  void RemoveList(List* list);
  void SetStartIndex(uint32_t index) { startIndex = index; }
  uint32_t ListCount() const { return static_cast<uint32_t>(lists.size()); }

  static void Step(PhysicsCom& body, float dt);

  std::vector<List*> lists;
  uint32_t startIndex = 0;

 private:
  friend class Singleton<PhysicsManager>;
  PhysicsManager();
  ~PhysicsManager() override = default;
  void ApplyRemovals();  // those waiting for a batch
  List leaving;
};

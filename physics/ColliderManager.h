#pragma once
#include <cstdint>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class AABB;
class ColliderComponent;

// Once a frame: places every collider's shapes on its owner, tests every pair
// within each state's list, records contacts, queues the collision event and
// message on both objects, pushes boxes out of static ones and clamps the
// bodies' velocities short of the solid faces they would reach this frame.
class ColliderManager : public Plugin, public Singleton<ColliderManager> {
 public:
  using List = std::vector<ColliderComponent*>;

  static ColliderManager& Instance();

  void Update(float dt) override;
  // Appends to the newest list; nothing while there is none.
  void Add(ColliderComponent* collider);
  // Out of the first list that holds it (every entry), and its owner out of
  // the contacts of that list's colliders.
  void Remove(ColliderComponent* collider);

  // The states lend their lists while loaded.
  void PushList(List* list);
  void RemoveList(List* list);
  void SetStartIndex(uint32_t index) { startIndex = index; }
  uint32_t ListCount() const { return static_cast<uint32_t>(lists.size()); }

  void TestPairs(List& list, float dt);
  void TestShapes(ColliderComponent& i, ColliderComponent& k, float dt);
  bool TestBoxes(AABB& a, AABB& b, float dt, ColliderComponent& i, ColliderComponent& k);

  std::vector<List*> lists;
  uint32_t startIndex = 0;

 private:
  friend class Singleton<ColliderManager>;
  ColliderManager();
  ~ColliderManager() override = default;
  // False when the collider cannot be placed (no parent matrix).
  bool PlaceShapes(ColliderComponent& collider);

  List scratch;
};

#pragma once
#include <cstdint>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"
#include "physics/CollisionGrid.h"
#include "physics/CollisionTests.h"

class AABB;
class ColliderComponent;
class GameObject;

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
  // the contacts of that list's colliders. While a RemovalBatch is open this
  // waits for it to close, and all that left go in one pass; the lists are
  // read or changed here only once they have.
  void Remove(ColliderComponent* collider);

  // The states lend their lists while loaded.
  void PushList(List* list);
  void RemoveList(List* list);
  void SetStartIndex(uint32_t index) { startIndex = index; }
  uint32_t ListCount() const { return static_cast<uint32_t>(lists.size()); }

  // Every wanted pair of the list, statics first: a broad phase finds the
  // pairs that can touch, in the order a walk over every pair would meet them.
  // A list holding an object with several live colliders is walked pair by pair.
  void TestPairs(List& list, float dt);
  // The same walk over every pair, for lists that are not static first.
  void TestEveryPair(List& list, float dt);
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

  // One collider of a pass as the broad phase reads it, gathered in the one
  // sweep over every collider, so the phases below touch a collider only for
  // the pairs it can make (a big level's colliders do not fit the caches).
  struct Entry {
    CollisionGrid::Bounds bounds;
    uint32_t collisionIndex = 0;
    uint32_t collideMask = 0;
    const GameObject* owner = nullptr;  // while live
    bool live = false;   // active and not far off screen
    bool filed = false;  // live, with a shape to test
  };
  // Statics that clamp a moving collider alike: same layer and mask, in list order.
  struct StaticGroup {
    uint32_t collisionIndex;
    uint32_t collideMask;
    std::vector<uint32_t> indexes;
  };
  void StartPass(List& list);   // clears what the last pass recorded
  void FinishPass(List& list);  // the last clamps, every collider by all it collected
  // StartPass's clearing for one collider, and its entry.
  static void Gather(ColliderComponent& c, float dt, Entry& entry);
  // The entry alone, for a collider already placed and cleared.
  static void GatherEntry(const ColliderComponent& c, float dt, Entry& entry);
  // The static-first pass over `list` (its first `statics` are the static
  // ones) once every collider is gathered into `entries`.
  void TestGathered(List& list, size_t statics, float dt);
  // The walk over every pair once StartPass's clearing is done.
  void WalkGathered(List& list, float dt);
  // Whether two live entries share an owner: an object with several colliders.
  bool OwnersShared();
  void ForgetContacts(List& list, ColliderComponent& collider);
  void RemoveNow(ColliderComponent* collider);
  void ApplyRemovals();  // those waiting for a batch
  static bool PairWanted(const ColliderComponent& i, const ColliderComponent& k);
  static bool EntriesWanted(const Entry& i, const Entry& k);
  void TestPair(ColliderComponent& i, ColliderComponent& k, float dt);
  void TestMarkedPair(List& list, size_t a, size_t b, float dt);
  // The clamps of `times` pairs with a static collider, one after another.
  static void ClampStatic(ColliderComponent& k, size_t times);
  void ClampTail(ColliderComponent& k, size_t times);
  // How many statics in [from, to) make a wanted pair with k.
  size_t ClampsBetween(const ColliderComponent& k, size_t from, size_t to) const;
  void GroupStatic(size_t a);
  // Empties the grid, groups and tails for the statics of a new pass.
  void ClearStatics();
  // Files the static entry at `a` in its group and the grid.
  void FileStatic(size_t a);
  void TestStaticPairs(List& list, size_t statics, float dt);
  // TestStaticPairs in parts: the statics filed, then one moving collider.
  void PrepareStatics(size_t statics);
  void TestAgainstStatics(List& list, size_t mover, size_t statics, float dt);
  // Update's pass over one list.
  void PassList(const List& list, float dt);
  // Places, clears and gathers one collider onto the pass's arrays; false
  // when it cannot be placed.
  bool Sweep(ColliderComponent& c, float dt);
  // Starts a new marking of owners.
  void ClearOwners();
  // Files the owner; true when it was filed already.
  bool OwnerSeen(const GameObject* owner);
  void TestDynamicPairs(List& list, size_t statics, float dt);
  // FinishPass for the colliders left holding impact times; the rest have none.
  void FinishMarked(List& list);

  List leaving;  // removals waiting for the open batch
  List scratch;
  std::vector<uint32_t> moverAt;  // where the moving colliders stand in the list
  std::vector<Entry> entries;
  std::vector<uint8_t> marked;  // holds impact times after its pairs
  uint64_t timesAdded = 0;        // grows with every impact time recorded
  CollisionGrid grid;
  std::vector<StaticGroup> staticGroups;
  size_t groupsUsed = 0;
  std::vector<uint32_t> candidates;
  uint64_t ownerPass = 0;  // the owners marked with it are filed
  inline static uint64_t passesMarked = 0;
  std::vector<RepeatedScale> tails;  // the clamps ClampTail left for later
};

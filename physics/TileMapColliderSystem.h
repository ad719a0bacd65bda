#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"
#include "engine/Vector2D.h"
#include "physics/ColliderManager.h"

class AABB;
class ColliderComponent;
class TileMapComponent;

// One probe of a box side: two points and the side bit it reports.
struct TileProbe {
  std::vector<Vector2D> points;
  int32_t side = 0;
};

// Keeps the active states' tile maps, loads a level's map, and once a frame
// holds moving bodies against the grid one frame ahead: blocks stop them,
// half blocks and slopes carry them, one-way blocks let the player up through.
class TileMapColliderSystem : public Plugin, public Singleton<TileMapColliderSystem> {
 public:
  using List = std::vector<TileMapComponent*>;

  static TileMapColliderSystem& Instance();

  // Creates the level's tile-map object from the prefab (replacing the old
  // one) and rebuilds the debug outlines and lines from it.
  void LoadTileMap(const std::string& path);
  void Update(float dt) override;
  // Appends to the newest list; nothing while there is none.
  void Add(TileMapComponent* map);
  // Every entry, out of the first list that holds it. While a RemovalBatch
  // is open this waits for it to close (a second removal of one waiting goes
  // at once); adding, the lists' changes and the update make the waiting
  // removals first.
  void Remove(TileMapComponent* map);

  void PushList(List* list);
  void RemoveList(List* list);

  void TestList(List& maps, ColliderManager::List& colliders);
  uint8_t ProbeBox(TileMapComponent& map, AABB& box, ColliderComponent& collider, const Vector2D& displacement);
  bool TestProbe(TileMapComponent& map, TileProbe& probe, AABB& box, ColliderComponent& collider);
  void Snap(TileMapComponent& map, AABB& box, ColliderComponent& collider, int32_t side);
  static int32_t SlopeTest(const TileMapComponent& map, const Vector2D& first, const Vector2D& last, uint32_t code,
                           int32_t cell);
  void SlopeResponse(TileMapComponent& map, AABB& box, ColliderComponent& collider, int32_t side, uint32_t code,
                     int32_t cell, const Vector2D& first, const Vector2D& last);

  uint32_t startIndex = 0;
  std::vector<List*> lists;

 private:
  friend class Singleton<TileMapColliderSystem>;
  TileMapColliderSystem();
  ~TileMapColliderSystem() override = default;
  void ApplyRemovals();  // those waiting for a batch
  void RemoveNow(TileMapComponent* map);

  List leaving;  // in the order removed
  std::unordered_set<TileMapComponent*> leavingSet;
};

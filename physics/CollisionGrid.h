#pragma once
#include <cstdint>
#include <vector>

#include "engine/Vector2D.h"

class ColliderComponent;

// The collision pass's broad phase: colliders' bounds (their shapes, widened
// by how far they may move this frame) filed on a uniform grid, so a collider
// is tested only against those whose bounds it can reach. Bounds that are not
// finite or cover too many cells are kept on a list every query returns.
class CollisionGrid {
 public:
  struct Bounds {
    Vector2D min;
    Vector2D max;
    bool everywhere = false;  // not finite, or too large to file
  };

  // The collider's shapes, widened on each axis by its speed times |dt| and
  // a unit of slack; `empty` is set when it has no shape to test.
  static Bounds Of(const ColliderComponent& collider, float dt, bool& empty);

  void Clear();
  void Insert(uint32_t id, const Bounds& bounds);
  // Files what was inserted since Clear; Query needs it. Where the cells in
  // use cover a compact range, they are one flat table in column order (a
  // query walks neighbouring memory); spread out, a hashed table.
  void Build();
  // The ids filed whose bounds overlap `bounds` (edges touching count), in
  // increasing order, each once.
  void Query(const Bounds& bounds, std::vector<uint32_t>& out) const;

  static constexpr float kCellSize = 256.0f;
  static constexpr int64_t kMaxCellsFiled = 4096;  // a larger bound goes on the list for every query
  static constexpr size_t kMaxSlotsKept = 1 << 18;  // a larger table is let go when a frame needs far less
  static constexpr int64_t kMaxFlatCells = int64_t{1} << 24;

 private:
  struct CellRange {
    int64_t x0, y0, x1, y1;
  };
  static bool RangeOf(const Bounds& bounds, CellRange& range);
  static uint64_t Key(int64_t x, int64_t y);
  static bool Overlap(const Bounds& a, const Bounds& b);
  // The table slot of a cell, or of the empty slot where it would go.
  size_t SlotOf(uint64_t key) const;
  void GrowTable();
  void InsertHashed(uint32_t id, const CellRange& r);
  // The flat table's cells of the range, within the table; false when none.
  bool FlatRange(const CellRange& r, CellRange& clipped) const;

  // The cells in use, by open addressing; each slot heads a chain of the
  // ids filed there. Rebuilt every pass in time linear in what is filed.
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  struct Slot {
    uint64_t key = 0;
    uint32_t head = kNone;
  };
  struct Node {
    uint32_t id;
    uint32_t next;
  };
  std::vector<Slot> slots;
  std::vector<uint32_t> usedSlots;
  std::vector<Node> nodes;
  std::vector<uint32_t> everywhere;
  std::vector<uint32_t> filedIds;  // every id, for queries too large to walk cell by cell
  // The bounds of id idBase + i at i: a pass files the ids of one part of its
  // list, and the table covers only them.
  std::vector<Bounds> boundsById;
  uint32_t idBase = 0;
  const Bounds& BoundsOf(uint32_t id) const { return boundsById[id - idBase]; }

  // Filed cell by cell until Build.
  std::vector<std::pair<uint32_t, CellRange>> waiting;
  CellRange waitingCells{};   // the cells they cover together
  double waitingCount = 0.0;  // and one by one
  // The flat table: the ids of cell c are flatIds[flatStart[c] .. flatStart[c + 1]).
  bool flat = false;
  CellRange flatCells{};
  int64_t flatRows = 0;
  std::vector<uint32_t> flatStart;
  std::vector<uint32_t> flatIds;
  std::vector<uint32_t> flatNext;  // Build's next free place of each cell
};

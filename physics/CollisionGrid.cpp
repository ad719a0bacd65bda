/*
 * Turns colliders into padded bounds, files their ids by grid cell, and answers which filed bounds
 * a given one may touch. A pass runs Clear, then an Insert per id, then Build, then queries.
 * Insert only records the bounds and cell range; Build picks a flat or hashed table from the
 * totals Insert summed. Query gathers candidates from the cells it covers, checks their bounds,
 * then sorts out repeats.
 */
#include "physics/CollisionGrid.h"

#include <algorithm>
#include <cmath>

#include "physics/AABB.h"
#include "physics/BC.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"
#include "physics/PhysicsCom.h"

namespace {
// The first shape replaces the bounds instead of widening them, so the starting values of min and
// max never count as covered space.
void Grow(CollisionGrid::Bounds& b, const Vector2D& lo, const Vector2D& hi, bool& first) {
  if (first) {
    b.min = lo;
    b.max = hi;
    first = false;
    return;
  }
  b.min = Vector2D(std::min(b.min.x, lo.x), std::min(b.min.y, lo.y));
  b.max = Vector2D(std::max(b.max.x, hi.x), std::max(b.max.y, hi.y));
}

bool Finite(const Vector2D& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

CollisionGrid::Bounds CollisionGrid::Of(const ColliderComponent& collider, float dt, bool& empty) {
  Bounds b;
  bool first = true;
  for (const Shape* s : collider.shapes) {
    if (s->type == SHAPE_BOX) {
      const auto* box = static_cast<const AABB*>(s);
      const Vector2D half = box->dimension * 0.5f;
      // The swept tests read both the corners and the centre and size.
      Grow(b, box->min, box->max, first);
      Grow(b, box->center - half, box->center + half, first);
    } else if (s->type == SHAPE_LINE) {
      const auto* line = static_cast<const LineSegment*>(s);
      Grow(b, Vector2D(std::min(line->start.x, line->end.x), std::min(line->start.y, line->end.y)),
           Vector2D(std::max(line->start.x, line->end.x), std::max(line->start.y, line->end.y)), first);
    } else if (s->type == SHAPE_CIRCLE) {
      const auto* circle = static_cast<const BC*>(s);
      const Vector2D r(circle->radius, circle->radius);
      Grow(b, circle->center - r, circle->center + r, first);
    }
  }
  empty = first;
  const Vector2D v = collider.physics ? collider.physics->velocity : Vector2D();
  // The size of the motion pads both sides whichever way the body moves: velocity -600 with dt 0.5
  // gives 301 on each side.
  const Vector2D pad(std::fabs(v.x * dt) + 1.0f, std::fabs(v.y * dt) + 1.0f);
  b.min = b.min - pad;
  b.max = b.max + pad;
  b.everywhere = !Finite(b.min) || !Finite(b.max) || !Finite(v);
  return b;
}

void CollisionGrid::Clear() {
  // The table keeps its storage between passes, unless one pass spread over
  // so many cells that keeping it would cost more than it saves.
  if (slots.size() > kMaxSlotsKept && usedSlots.size() * 8 < slots.size()) {
    // Swapping with a fresh vector frees the storage, which clear() would keep.
    std::vector<Slot>().swap(slots);
  } else {
    // Resetting only the slots in use ties the cost to the cells filed, so usedSlots must name
    // every occupied slot.
    for (const uint32_t s : usedSlots) slots[s] = Slot{};
  }
  usedSlots.clear();
  nodes.clear();
  everywhere.clear();
  filedIds.clear();
  boundsById.clear();
  waiting.clear();
  // Build returns early when nothing waits; Query then takes the hashed path over emptied slots,
  // not the last pass's flat table, which is not cleared here.
  flat = false;
}

// Linear probing. The mask needs a power-of-two table, and the loop ends only because some slot is
// always empty; the table must not have size zero.
size_t CollisionGrid::SlotOf(uint64_t key) const {
  const size_t mask = slots.size() - 1;
  uint64_t h = key ^ (key >> 31);  // mixes the column (high half) into the low bits too
  h *= 0x9E3779B97F4A7C15ull;
  size_t s = static_cast<size_t>(h ^ (h >> 29)) & mask;
  while (slots[s].head != kNone && slots[s].key != key) s = (s + 1) & mask;
  return s;
}

// Starts at 1024 and doubles, staying a power of two. A key's place depends on the table size, so
// each used slot is placed again; its chain moves with the head index, nodes untouched.
void CollisionGrid::GrowTable() {
  std::vector<Slot> old;
  old.swap(slots);
  slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  std::vector<uint32_t> was;
  was.swap(usedSlots);
  for (const uint32_t s : was) {
    const size_t to = SlotOf(old[s].key);
    slots[to] = old[s];
    usedSlots.push_back(static_cast<uint32_t>(to));
  }
}

bool CollisionGrid::RangeOf(const Bounds& bounds, CellRange& range) {
  if (bounds.everywhere) return false;
  const double x0 = std::floor(bounds.min.x / kCellSize), x1 = std::floor(bounds.max.x / kCellSize);
  const double y0 = std::floor(bounds.min.y / kCellSize), y1 = std::floor(bounds.max.y / kCellSize);
  // Counted in double before the casts, so a huge extent is refused here. An x span of -300 to 100
  // floors to cells -2 to 0, three columns.
  if ((x1 - x0 + 1.0) * (y1 - y0 + 1.0) > static_cast<double>(kMaxCellsFiled)) return false;
  range = {static_cast<int64_t>(x0), static_cast<int64_t>(y0), static_cast<int64_t>(x1), static_cast<int64_t>(y1)};
  return true;
}

uint64_t CollisionGrid::Key(int64_t x, int64_t y) {
  // Each half is cut to 32 bits first, or a negative row would sign-extend over the column.
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

bool CollisionGrid::Overlap(const Bounds& a, const Bounds& b) {
  if (a.everywhere || b.everywhere) return true;
  return !(b.min.x > a.max.x || a.min.x > b.max.x || b.min.y > a.max.y || a.min.y > b.max.y);
}

// Ids may come in any order, with gaps: after 10, inserting 7 puts three entries in front and
// idBase becomes 7. Lowest id first avoids that shifting.
void CollisionGrid::Insert(uint32_t id, const Bounds& bounds) {
  if (boundsById.empty()) {
    idBase = id;
  } else if (id < idBase) {
    boundsById.insert(boundsById.begin(), idBase - id, Bounds{});
    idBase = id;
  }
  const size_t at = id - idBase;
  if (boundsById.size() <= at) boundsById.resize(at + 1);
  boundsById[at] = bounds;
  filedIds.push_back(id);
  CellRange r{};
  if (!RangeOf(bounds, r)) {
    everywhere.push_back(id);
    return;
  }
  // Build's extent and cell count, summed here while the range is at hand.
  if (waiting.empty()) {
    // Clear leaves the old range in place, so the first one waiting must overwrite it.
    waitingCells = r;
    waitingCount = 0.0;
  }
  waitingCells = {std::min(waitingCells.x0, r.x0), std::min(waitingCells.y0, r.y0), std::max(waitingCells.x1, r.x1),
                  std::max(waitingCells.y1, r.y1)};
  waitingCount += static_cast<double>(r.x1 - r.x0 + 1) * static_cast<double>(r.y1 - r.y0 + 1);
  waiting.emplace_back(id, r);
}

// Insert everything before one Build: a flat build replaces the table rather than adding to it.
void CollisionGrid::Build() {
  if (waiting.empty()) return;
  const CellRange all = waitingCells;
  const double cells = waitingCount;
  const double area = (static_cast<double>(all.x1) - static_cast<double>(all.x0) + 1.0) *
                      (static_cast<double>(all.y1) - static_cast<double>(all.y0) + 1.0);
  // With 1000 cells filed, an area of up to 8096 goes flat.
  flat = area <= 4.0 * cells + 4096.0 && area <= static_cast<double>(kMaxFlatCells);
  if (!flat) {
    for (const auto& [id, r] : waiting) InsertHashed(id, r);
    waiting.clear();
    return;
  }
  // Counted, then filled in the order inserted, so each cell's ids stay in it.
  flatCells = all;
  flatRows = all.y1 - all.y0 + 1;
  const size_t size = static_cast<size_t>(area) + 1;
  if (flatStart.capacity() > kMaxSlotsKept && size * 8 < flatStart.capacity()) std::vector<uint32_t>().swap(flatStart);
  flatStart.assign(size, 0);
  for (const auto& [id, r] : waiting) {
    for (int64_t x = r.x0; x <= r.x1; ++x) {
      const int64_t column = (x - all.x0) * flatRows - all.y0;
      // Counting one place ahead lets the running sum yield starts: counts 2, 0, 3 are stored as
      // 0, 2, 0, 3 and become 0, 2, 2, 5.
      for (int64_t y = r.y0; y <= r.y1; ++y) ++flatStart[static_cast<size_t>(column + y) + 1];
    }
  }
  for (size_t c = 1; c < flatStart.size(); ++c) flatStart[c] += flatStart[c - 1];
  flatIds.resize(flatStart.back());
  // A separate cursor per cell, because Query still needs flatStart unchanged.
  flatNext.assign(flatStart.begin(), flatStart.end() - 1);
  for (const auto& [id, r] : waiting) {
    for (int64_t x = r.x0; x <= r.x1; ++x) {
      const int64_t column = (x - all.x0) * flatRows - all.y0;
      for (int64_t y = r.y0; y <= r.y1; ++y) flatIds[flatNext[static_cast<size_t>(column + y)]++] = id;
    }
  }
  waiting.clear();
}

bool CollisionGrid::FlatRange(const CellRange& r, CellRange& clipped) const {
  clipped = {std::max(r.x0, flatCells.x0), std::max(r.y0, flatCells.y0), std::min(r.x1, flatCells.x1),
             std::min(r.y1, flatCells.y1)};
  return clipped.x0 <= clipped.x1 && clipped.y0 <= clipped.y1;
}

void CollisionGrid::InsertHashed(uint32_t id, const CellRange& r) {
  for (int64_t x = r.x0; x <= r.x1; ++x) {
    for (int64_t y = r.y0; y <= r.y1; ++y) {
      // Must come before SlotOf, since growing moves slots. It keeps the table at most half full
      // and creates it on first use.
      if ((usedSlots.size() + 1) * 2 > slots.size()) GrowTable();
      const uint64_t key = Key(x, y);
      const size_t s = SlotOf(key);
      if (slots[s].head == kNone) {
        slots[s].key = key;
        usedSlots.push_back(static_cast<uint32_t>(s));
      }
      nodes.push_back(Node{id, slots[s].head});
      slots[s].head = static_cast<uint32_t>(nodes.size() - 1);
    }
  }
}

void CollisionGrid::Query(const Bounds& bounds, std::vector<uint32_t>& out) const {
  out.clear();
  CellRange r{};
  if (!RangeOf(bounds, r)) {
    // This list also holds the ids kept in `everywhere`, so they are not appended again.
    for (const uint32_t id : filedIds) {
      if (Overlap(bounds, BoundsOf(id))) out.push_back(id);
    }
  } else if (flat) {
    CellRange c{};
    if (FlatRange(r, c)) {
      for (int64_t x = c.x0; x <= c.x1; ++x) {
        const int64_t column = (x - flatCells.x0) * flatRows - flatCells.y0;
        // Rows of one column are adjacent, so a single run spans from the first cell's start to
        // the last cell's end.
        for (uint32_t at = flatStart[static_cast<size_t>(column + c.y0)],
                      end = flatStart[static_cast<size_t>(column + c.y1) + 1];
             at < end; ++at) {
          if (Overlap(bounds, BoundsOf(flatIds[at]))) out.push_back(flatIds[at]);
        }
      }
    }
    // Appended without an overlap test, so a caller can receive ids out of its reach.
    out.insert(out.end(), everywhere.begin(), everywhere.end());
  } else {
    for (int64_t x = r.x0; x <= r.x1; ++x) {
      for (int64_t y = r.y0; y <= r.y1; ++y) {
        if (slots.empty()) continue;
        for (uint32_t n = slots[SlotOf(Key(x, y))].head; n != kNone; n = nodes[n].next) {
          if (Overlap(bounds, BoundsOf(nodes[n].id))) out.push_back(nodes[n].id);
        }
      }
    }
    out.insert(out.end(), everywhere.begin(), everywhere.end());
  }
  // An id spanning several cells is found once in each; unique drops only neighbouring repeats, so
  // the sort must come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

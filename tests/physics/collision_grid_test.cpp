// The broad phase's grid against a plain look at every filed bound: a query
// gives the ids whose bounds overlap its own, and those too large to file
// unless it is too large to walk cell by cell itself, in increasing order, each once, however the ids were inserted (out of
// order, with gaps) and whether the cells make one flat table or are hashed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "physics/CollisionGrid.h"

namespace {

using Bounds = CollisionGrid::Bounds;

bool Overlap(const Bounds& a, const Bounds& b) {
  if (a.everywhere || b.everywhere) return true;
  return !(b.min.x > a.max.x || a.min.x > b.max.x || b.min.y > a.max.y || a.min.y > b.max.y);
}

// Whether a query covers few enough cells to be walked cell by cell.
bool WalksCells(const Bounds& b) {
  const double k = CollisionGrid::kCellSize;
  const double cells = (std::floor(b.max.x / k) - std::floor(b.min.x / k) + 1.0) *
                       (std::floor(b.max.y / k) - std::floor(b.min.y / k) + 1.0);
  return !b.everywhere && cells <= static_cast<double>(CollisionGrid::kMaxCellsFiled);
}

struct Case {
  const char* what;
  unsigned seed;
  float spread;       // how far apart the bounds lie
  int order;          // 0 increasing ids, 1 decreasing, 2 shuffled
  uint32_t firstId;   // ids from here, every third one
  bool huge;          // a few bounds too large to file, or not finite
};

}  // namespace

TEST(CollisionGrid, QueriesGiveTheOverlappingIdsInOrderEachOnce) {
  const Case cases[] = {
      {"flat, increasing from zero", 1, 4000.0f, 0, 0, false},
      {"flat, decreasing, from far up", 2, 4000.0f, 1, 15000, false},
      {"flat, shuffled, with huge bounds", 3, 4000.0f, 2, 7, true},
      {"hashed, shuffled", 4, 3e7f, 2, 100, false},
      {"hashed, decreasing, with huge bounds", 5, 3e7f, 1, 40000, true},
  };
  CollisionGrid grid;  // one grid for every case: Clear must leave nothing behind
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<float> at(-c.spread, c.spread), size(1.0f, 600.0f);
    std::vector<std::pair<uint32_t, Bounds>> filed;
    std::vector<uint32_t> unfiled;  // too large for cells: every query gives them
    for (int i = 0; i < 400; ++i) {
      Bounds b;
      b.min = Vector2D(at(rng), at(rng));
      b.max = b.min + Vector2D(size(rng), size(rng));
      const uint32_t id = c.firstId + 3 * static_cast<uint32_t>(i);
      if (c.huge && i % 97 == 5) b.max.x = b.min.x + 1e9f;
      if (c.huge && i % 131 == 7) b.everywhere = true;
      if (c.huge && (i % 97 == 5 || i % 131 == 7)) unfiled.push_back(id);
      filed.emplace_back(id, b);
    }
    if (c.order == 1) std::reverse(filed.begin(), filed.end());
    if (c.order == 2) std::shuffle(filed.begin(), filed.end(), rng);
    grid.Clear();
    for (const auto& [id, b] : filed) grid.Insert(id, b);
    grid.Build();
    std::vector<uint32_t> got;
    for (int q = 0; q < 200; ++q) {
      Bounds query;
      query.min = Vector2D(at(rng), at(rng));
      query.max = query.min + Vector2D(size(rng), size(rng)) * (q % 10 == 0 ? 40.0f : 1.0f);
      if (q == 3) query = filed[17].second;  // edges touching count
      if (q == 4) query.max.x = std::numeric_limits<float>::infinity();
      grid.Query(query, got);
      std::vector<uint32_t> expected = WalksCells(query) ? unfiled : std::vector<uint32_t>();
      for (const auto& [id, b] : filed) {
        if (Overlap(query, b)) expected.push_back(id);
      }
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      ASSERT_EQ(got, expected) << "query " << q;
    }
  }
}

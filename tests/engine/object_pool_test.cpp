#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine/ObjectPool.h"

namespace {

struct alignas(64) Wide {
  KIRIBANE_POOLED(Wide)
  virtual ~Wide() = default;
  char bytes[100] = {};
};

struct Wider : Wide {
  char more[300] = {};
};

uintptr_t At(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

// Objects made one after another lie one after another, a freed slot is
// taken first, and once all are free the next ones start at the front again.
TEST(ObjectPool, SlotsInTheOrderMadeReusedAndRestartedWhenAllAreFree) {
  if (!kPoolsSlots) GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
  ObjectPool& pool = ObjectPool::For<Wide>();
  ASSERT_EQ(pool.Live(), 0u);
  std::vector<Wide*> made;
  for (int i = 0; i < 200; ++i) made.push_back(new Wide());  // past the first chunk
  for (Wide* w : made) EXPECT_EQ(At(w) % 64, 0u);
  for (size_t i = 1; i < 64; ++i) EXPECT_EQ(At(made[i]) - At(made[i - 1]), 128u);
  EXPECT_EQ(pool.Live(), 200u);
  Wide* middle = made[10];
  delete middle;
  made[10] = new Wide();
  EXPECT_EQ(made[10], middle);
  Wide* first = made[0];
  for (Wide* w : made) delete w;
  EXPECT_EQ(pool.Live(), 0u);
  made.clear();
  for (int i = 0; i < 3; ++i) made.push_back(new Wide());
  EXPECT_EQ(made[0], first);
  EXPECT_EQ(At(made[2]) - At(made[1]), 128u);
  for (Wide* w : made) delete w;
}

// Objects made after others were freed, in whatever order the freeing came,
// take the free slots from the front: remade, they lie in the order made
// again, across chunks of every size (a big level's walk stays in sequence).
TEST(ObjectPool, FreedSlotsAreRemadeFromTheFrontWhateverTheOrderOfFreeing) {
  if (!kPoolsSlots) GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
  ObjectPool& pool = ObjectPool::For<Wide>();
  ASSERT_EQ(pool.Live(), 0u);
  for (const bool shuffled : {false, true}) {
    std::vector<Wide*> made;
    for (int i = 0; i < 20000; ++i) made.push_back(new Wide());
    // The first stays, so the pool is never all free and does not start over.
    std::vector<Wide*> freed(made.begin() + 1, made.end());
    if (shuffled) std::shuffle(freed.begin(), freed.end(), std::mt19937(3));
    for (Wide* w : freed) delete w;
    for (size_t i = 1; i < made.size(); ++i) {
      Wide* again = new Wide();
      ASSERT_EQ(again, made[i]) << (shuffled ? "shuffled" : "in order") << ", object " << i;
    }
    for (Wide* w : made) delete w;
    EXPECT_EQ(pool.Live(), 0u);
  }
}

// Under any mix of making and freeing, no slot is handed out while live, the
// count of live slots holds, and each new object takes the first free slot
// (in the order the slots were first handed out: chunk order, then address).
TEST(ObjectPool, RandomMakingAndFreeingHandsOutTheFirstFreeSlot) {
  if (!kPoolsSlots) GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
  ObjectPool& pool = ObjectPool::For<Wide>();
  ASSERT_EQ(pool.Live(), 0u);
  std::mt19937 rng(11);
  std::map<Wide*, size_t> rank;  // each slot's place in the order first handed out
  std::set<size_t> free;         // the places of the slots free now
  std::vector<Wide*> live;
  for (int step = 0; step < 40000; ++step) {
    if (live.empty() || rng() % 5 < 3) {
      Wide* w = new Wide();
      const auto known = rank.find(w);
      if (known == rank.end()) {
        ASSERT_TRUE(free.empty()) << "a fresh slot while one is free, step " << step;
        rank.emplace(w, rank.size());
      } else {
        ASSERT_FALSE(free.empty()) << "a live slot handed out again, step " << step;
        ASSERT_EQ(known->second, *free.begin()) << "not the first free slot, step " << step;
        free.erase(free.begin());
      }
      live.push_back(w);
    } else {
      const size_t i = rng() % live.size();
      free.insert(rank.at(live[i]));
      delete live[i];
      live[i] = live.back();
      live.pop_back();
    }
    ASSERT_EQ(pool.Live(), live.size());
  }
  for (Wide* w : live) delete w;
  EXPECT_EQ(pool.Live(), 0u);
}

// A derived class of another size comes from the heap, aligned all the same,
// and goes back there through the base's deletion.
TEST(ObjectPool, ADerivedClassOfAnotherSizeUsesTheHeap) {
  ObjectPool& pool = ObjectPool::For<Wide>();
  const size_t live = pool.Live();
  Wide* wider = new Wider();
  EXPECT_EQ(At(wider) % 64, 0u);
  EXPECT_FALSE(pool.Holds(wider));
  EXPECT_EQ(pool.Live(), live);
  delete wider;
  Wide* plain = new Wide();
  EXPECT_EQ(pool.Holds(plain), kPoolsSlots);
  delete plain;
  EXPECT_EQ(pool.Live(), live);
}

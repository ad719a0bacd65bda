#include <gtest/gtest.h>

#include <cstdint>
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

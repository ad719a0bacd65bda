#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/PoolAllocator.h"

namespace {

using Allocator = PoolAllocator<const void*>;
using List = std::vector<const void*, Allocator>;

uintptr_t At(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

// Lists of one item made one after another keep their items side by side in
// the pool; a list that grows moves to the heap with its items, and every
// block goes back where it came from.
TEST(PoolAllocator, OneItemListsLieInTheOrderMadeAndLongerOnesOnTheHeap) {
  ObjectPool& pool = Allocator::Pool();
  const size_t live = pool.Live();
  // Under AddressSanitizer every block is the heap's and the pool counts none.
  const size_t slot = kPoolsSlots ? 1 : 0;
  std::vector<List> lists(100);
  for (size_t i = 0; i < lists.size(); ++i) lists[i].push_back(&lists[i]);
  EXPECT_EQ(pool.Live(), live + slot * lists.size());
  if (kPoolsSlots) {
    for (size_t i = 1; i < lists.size(); ++i) EXPECT_GT(At(lists[i].data()), At(lists[i - 1].data())) << i;
    EXPECT_LE(At(lists[63].data()) - At(lists[0].data()), 63u * 16u);  // a slot of 16 bytes, no heap headers
  }

  List& grown = lists[5];
  grown.push_back(&pool);
  grown.push_back(&live);
  EXPECT_FALSE(pool.Holds(grown.data()));
  EXPECT_EQ(grown, (List{&lists[5], &pool, &live}));
  EXPECT_EQ(pool.Live(), live + slot * (lists.size() - 1));

  const List copy = lists[7];
  EXPECT_EQ(copy, lists[7]);
  EXPECT_EQ(pool.Holds(copy.data()), kPoolsSlots);
  lists.clear();
  EXPECT_EQ(pool.Live(), live + slot);
}

#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/RemovalBatch.h"

// A case removes and files items again through the list's own calls; the
// list then holds `left` (items by number). `waits`: the list is as it
// started until the batch closes (no join or immediate removal meanwhile).
template <typename Item>
struct BatchedListCase {
  const char* what;
  std::function<void(std::vector<Item>& items)> run;
  std::vector<long> left;
  bool waits;
};

// Runs the case one at a time and inside a batch, each from the list `start`
// (items by number, with duplicates), and compares both with what it expects.
template <typename Item>
inline void ExpectSameAsOneAtATime(const BatchedListCase<Item>& c, std::vector<Item>& items,
                                   std::vector<Item*>& list, const std::vector<int>& start) {
  const auto record = [&] {
    std::vector<long> out;
    for (Item* item : list) out.push_back(item - items.data());
    return out;
  };
  const auto fill = [&] {
    list.clear();
    for (int i : start) list.push_back(&items[static_cast<size_t>(i)]);
  };
  fill();
  c.run(items);
  EXPECT_EQ(record(), c.left) << c.what << ", one at a time";
  fill();
  {
    RemovalBatch batch;
    c.run(items);
    if (c.waits) {
      EXPECT_EQ(list.size(), start.size()) << c.what << ": the removals wait for the batch";
    }
  }
  EXPECT_EQ(record(), c.left) << c.what << ", batched";
}

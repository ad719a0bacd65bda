/*
 * A binary search over the sorted vector serves lookup, filing and erasing alike. LowerBound stops
 * at the first id not below the key, so callers still compare the id it lands on.
 */
#include "engine/CallbackMap.h"

#include <algorithm>

namespace {
// Room for the largest shipped enemy's tree in the first block.
constexpr std::size_t kFirstBlock = 24;
}  // namespace

CallbackMap::const_iterator CallbackMap::LowerBound(int32_t id) const {
  return std::lower_bound(entries.begin(), entries.end(), id,
                          [](const value_type& e, int32_t key) { return e.first < key; });
}

CallbackMap::Callback& CallbackMap::operator[](int32_t id) {
  const auto at = entries.begin() + (LowerBound(id) - entries.cbegin());
  if (at != entries.end() && at->first == id) return at->second;
  // Kept as an index because reserve may move the block and leave `at` dangling. With ids 2, 5 and
  // 9 filed, id 7 gets place 2 and the order holds.
  const auto place = at - entries.begin();
  if (entries.empty()) entries.reserve(kFirstBlock);
  return entries.insert(entries.begin() + place, value_type(id, Callback()))->second;
}

CallbackMap::iterator CallbackMap::find(int32_t id) {
  const auto at = entries.begin() + (LowerBound(id) - entries.cbegin());
  return (at != entries.end() && at->first == id) ? at : entries.end();
}

CallbackMap::const_iterator CallbackMap::find(int32_t id) const {
  const auto at = LowerBound(id);
  return (at != entries.end() && at->first == id) ? at : entries.end();
}

std::size_t CallbackMap::erase(int32_t id) {
  const auto at = find(id);
  if (at == entries.end()) return 0;
  entries.erase(at);
  return 1;
}

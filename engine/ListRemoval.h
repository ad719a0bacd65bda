#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Takes each of `leaving` out of the first of `lists` that holds it (every
// entry of it there), as one removal at a time would, in one pass over each
// list: linear in what the lists hold rather than in that times the number
// leaving. `removed(item, list)` then runs for each one found, in the order
// of `leaving`. Each item may appear in `leaving` once.
template <typename T, typename Removed>
void RemoveFromFirstLists(const std::vector<std::vector<T*>*>& lists, const std::vector<T*>& leaving, Removed removed) {
  constexpr uint32_t kWaiting = UINT32_MAX;
  std::vector<T*> sorted = leaving;
  std::sort(sorted.begin(), sorted.end());
  std::vector<uint32_t> foundIn(sorted.size(), kWaiting);
  const auto indexOf = [&sorted](T* item) { return std::lower_bound(sorted.begin(), sorted.end(), item) - sorted.begin(); };
  size_t waiting = sorted.size();
  for (uint32_t l = 0; l < lists.size() && waiting > 0; ++l) {
    std::vector<T*>& list = *lists[l];
    const auto kept = std::remove_if(list.begin(), list.end(), [&](T* item) {
      const auto at = indexOf(item);
      if (at == static_cast<std::ptrdiff_t>(sorted.size()) || sorted[at] != item) return false;
      if (foundIn[at] == kWaiting) {
        foundIn[at] = l;
        --waiting;
      }
      return foundIn[at] == l;
    });
    list.erase(kept, list.end());
  }
  for (T* item : leaving) {
    const uint32_t l = foundIn[indexOf(item)];
    if (l != kWaiting) removed(item, *lists[l]);
  }
}

// Takes every entry of each of `gone` out of `list`, keeping the others'
// order, as removing them one at a time would.
template <typename T>
void RemoveEvery(std::vector<T*>& list, std::vector<T*> gone) {
  std::sort(gone.begin(), gone.end());
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&gone](T* item) { return std::binary_search(gone.begin(), gone.end(), item); }),
             list.end());
}

// One removal at a time takes an item's first entry left in a list; a batch
// of removals takes as many entries of each item as it was removed.
template <typename T>
class EntriesLeaving {
 public:
  explicit EntriesLeaving(const std::vector<T*>& leaving) {
    for (T* item : leaving) ++left[item];
  }
  // True, with one entry fewer to take, when `item` has an entry still to leave.
  bool Take(T* item) {
    const auto it = left.find(item);
    if (it == left.end() || it->second == 0) return false;
    --it->second;
    return true;
  }
  bool Removed(T* item) const { return left.count(item) > 0; }
  // Takes the entries still to leave out of `list`, keeping the others' order.
  void TakeFrom(std::vector<T*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [this](T* item) { return Take(item); }), list.end());
  }

 private:
  std::unordered_map<T*, size_t> left;
};

#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// An ordered map from a decision-tree node id to its question or action,
// kept as one vector sorted by id: an enemy files a few dozen once and looks
// them up every frame, so one block serves better than a node each. As with
// a vector, filing a new id may move the others.
class CallbackMap {
 public:
  using Callback = std::function<bool()>;
  using value_type = std::pair<int32_t, Callback>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  // The callback under `id`, filed empty first if there is none.
  Callback& operator[](int32_t id);
  iterator find(int32_t id);
  const_iterator find(int32_t id) const;
  std::size_t count(int32_t id) const { return find(id) != end() ? 1 : 0; }
  std::size_t erase(int32_t id);
  void clear() { entries.clear(); }

  iterator begin() { return entries.begin(); }
  iterator end() { return entries.end(); }
  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }
  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }

 private:
  const_iterator LowerBound(int32_t id) const;

  std::vector<value_type> entries;
};

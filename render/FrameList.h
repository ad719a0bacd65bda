#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The cells an animation shows, in order. A sheet's animations are runs of
// consecutive cells, kept as the first cell and a count with nothing on the
// heap (an enemy has a dozen animations and is made and freed by the
// hundred); a cell that breaks the run turns it into a listed copy.
class FrameList {
 public:
  void push_back(int32_t cell);
  int32_t operator[](std::size_t i) const {
    return listed.empty() ? static_cast<int32_t>(first + static_cast<int64_t>(i)) : listed[i];
  }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }

 private:
  int32_t first = 0;
  std::size_t count = 0;
  std::vector<int32_t> listed;  // only once the cells are not one run
};

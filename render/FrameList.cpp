/*
 * Cells 4, 5, 6 are held as first 4 and count 3; a following 9 writes out 4, 5, 6, 9.
 */
#include "render/FrameList.h"

void FrameList::push_back(int32_t cell) {
  if (!listed.empty()) {
    listed.push_back(cell);
  } else if (count == 0) {
    first = cell;
  } else if (static_cast<int64_t>(cell) != first + static_cast<int64_t>(count)) {
    listed.reserve(count + 1);
    // `count` does not include the new cell yet, so this writes out just the old run.
    for (std::size_t i = 0; i < count; ++i) listed.push_back(static_cast<int32_t>(first + static_cast<int64_t>(i)));
    listed.push_back(cell);
  }
  ++count;
}

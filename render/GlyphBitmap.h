#pragma once
#include <cstdint>
#include <vector>

// One rendered character while a font is being packed: 8-bit coverage, rows
// top first, `width` bytes each.
struct GlyphBitmap {
  int32_t code = 0;
  std::vector<uint8_t> coverage;
  uint32_t width = 0;
  uint32_t rows = 0;
  int32_t advance = 0;   // whole pixels; kept, the layout does not use it
  float yOffset = 0.0f;  // minus the bitmap top
};

#pragma once
#include <cstdint>

// Where one character sits in a font atlas and how large it is.
struct GlyphInfo {
  int32_t code = 0;
  float uvLeft = 0.0f;
  float uvTop = 0.0f;
  float uvWidth = 0.0f;
  float uvHeight = 0.0f;
  uint32_t width = 0;   // pixels
  uint32_t height = 0;  // pixels
  float yOffset = 0.0f; // minus the glyph's bitmap top
};

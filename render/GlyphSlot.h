#pragma once
#include <memory>

#include "render/GlyphQuad.h"

// A text component's quad for one character position; slots are reused from
// one text to the next and only the ones in use are drawn.
struct GlyphSlot {
  std::unique_ptr<GlyphQuad> quad;
  bool inUse = false;
};

#pragma once

// One drawn character, laid out exactly as the glyph records the renderer
// uploads (96 bytes): model matrix row by row, UV rectangle (left, top,
// width, height), three zeros and 1.0.
struct GlyphQuad {
  float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float uvRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float zero[3] = {0.0f, 0.0f, 0.0f};
  float one = 1.0f;
};
static_assert(sizeof(GlyphQuad) == 96, "glyph quads are 96 bytes");

#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/GlyphInfo.h"

class Texture;

// One face at one pixel size: the packed RGBA atlas and its glyph table.
struct FontAtlas {
  std::string name;  // the font file name as passed to LoadFont
  uint32_t size = 0;
  uint32_t atlasWidth = 0;
  uint32_t atlasHeight = 0;
  std::vector<uint8_t> pixels;  // atlasWidth x atlasHeight x 4, rows top first
  Texture* texture = nullptr;   // made by the renderer; owned by it
  std::unordered_map<int32_t, GlyphInfo> glyphs;
};

/*
 * Makes glyph atlases from font files: a face is opened once per path and set to a pixel size, its
 * characters are rendered to coverage bitmaps, and these are packed into one RGBA image with a
 * table of texture coordinates. Init must succeed before LoadFont can open a face. Atlases are
 * held by unique pointers, so the addresses FindFont returns stay good as more fonts load, until
 * Release. Textures are attached to an atlas from outside.
 */
#include "render/FontManager.h"

#include <algorithm>
#include <cstring>

#include "engine/Logger.h"
#include "platform/DataFile.h"
#include "platform/PathResolver.h"
#include "render/Texture.h"

FontManager& FontManager::Instance() {
  static FontManager instance;
  return instance;
}

FontManager::~FontManager() {
  // Faces belong to the library, so they are closed before it is.
  Release();
  if (library) FT_Done_FreeType(library);
}

bool FontManager::Init() {
  if (library) return true;
  if (FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    KB_LOG(LOG_ERROR, "FreeType init fail.");
    return false;
  }
  return true;
}

FT_Face FontManager::LoadFace(const std::string& path) {
  FT_Face face = nullptr;
  // Starts as a failure, so a missing library or an unresolved path ends in the general message
  // below.
  FT_Error error = 1;
  if (library) {
    const auto resolved = PathResolver::Instance().Resolve(path);
    const std::string refused = resolved ? DataFile::CheckRegular(*resolved, DataFile::kMaxFontBytes) : "";
    if (!refused.empty()) {
      KB_LOG(LOG_ERROR, "Font file \"" << path << "\" " << refused);
      return nullptr;
    }
    if (resolved) error = FT_New_Face(library, resolved->c_str(), 0, &face);
  }
  if (error == 0) {
    // Kept for other sizes of the same path; a failed load is not remembered, so the next request
    // tries the file again.
    faces[path] = face;
    return face;
  }
  if (error == FT_Err_Unknown_File_Format) {
    KB_LOG(LOG_ERROR, "the font file could be opened and read, but it appears"
                          << std::string(13, '\t') << "... that its font format is unsupported.");
  } else {
    KB_LOG(LOG_ERROR, "The font file could not" << std::string(6, '\t')
                                                << "... be opened or read, or simply that it is broken...");
  }
  return nullptr;
}

void FontManager::CopyBitmap(const FT_Bitmap& source, GlyphBitmap& out) {
  out.width = source.width;
  out.rows = source.rows;
  out.coverage.assign(static_cast<size_t>(out.width) * out.rows, 0);
  if (!source.buffer || out.coverage.empty()) return;
  const long pitch = source.pitch;
  // A negative pitch means the rows are stored bottom first; the top row is
  // then the last one in memory.
  const unsigned char* top = source.buffer;
  // With pitch -4 and 3 rows, top moves 8 bytes on and the loop reads rows at offsets 8, 4 and 0.
  if (pitch < 0) top -= pitch * static_cast<long>(source.rows - 1);
  for (uint32_t r = 0; r < out.rows; ++r) {
    const unsigned char* row = top + r * pitch;
    uint8_t* dst = out.coverage.data() + static_cast<size_t>(r) * out.width;
    if (source.pixel_mode == FT_PIXEL_MODE_MONO) {
      // One bit per pixel, highest bit first: column 10 is bit 0x20 of byte 1.
      for (uint32_t c = 0; c < out.width; ++c) dst[c] = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
    } else if (source.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(dst, row, out.width);
    }
  }
}

std::vector<GlyphBitmap> FontManager::RenderGlyphs(FT_Face face, uint32_t size) {
  std::vector<GlyphBitmap> bitmaps;
  // One entry per code, rendered or not, in code order.
  bitmaps.reserve(kLastCode - kFirstCode + 1);
  for (int32_t code = kFirstCode; code <= kLastCode; ++code) {
    GlyphBitmap bitmap;
    bitmap.code = code;
    // A character the face cannot render keeps an empty glyph rather than the
    // slot's previous contents.
    if (FT_Load_Char(face, static_cast<unsigned char>(code), FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      // A damaged face can render a glyph of any size; one far larger than the
      // pixel size asked for is left empty rather than copied.
      if (slot->bitmap.width > kGlyphSideFactor * size + 64 || slot->bitmap.rows > kGlyphSideFactor * size + 64) {
        bitmaps.push_back(std::move(bitmap));
        continue;
      }
      CopyBitmap(slot->bitmap, bitmap);
      // The advance comes in 64ths of a pixel: 640 gives 10.
      bitmap.advance = static_cast<int32_t>(slot->advance.x / 64);
      bitmap.yOffset = -static_cast<float>(slot->bitmap_top);
    }
    bitmaps.push_back(std::move(bitmap));
  }
  return bitmaps;
}

std::vector<std::pair<uint32_t, uint32_t>> FontManager::PackAtlas(const std::vector<GlyphBitmap>& bitmaps,
                                                                  uint32_t& atlasWidth, uint32_t& atlasHeight) {
  std::vector<std::pair<uint32_t, uint32_t>> positions;
  positions.reserve(bitmaps.size());
  uint32_t x = 0, rowTop = 0, tallest = 0;
  atlasWidth = 0;
  for (const GlyphBitmap& b : bitmaps) {
    // The free column counts: a glyph 27 wide at x 100 comes to 128 and starts a new row. One 127
    // or wider still gets a row of its own, so the atlas can be wider than kRowLimit.
    if (x + b.width + 1 >= kRowLimit) {
      rowTop += tallest + 1;  // tallest over all rows so far, never reset
      x = 0;
    }
    positions.emplace_back(x, rowTop);
    x += b.width + 1;
    atlasWidth = std::max(atlasWidth, x);
    tallest = std::max(tallest, b.rows);
  }
  atlasHeight = rowTop + tallest + 1;
  return positions;
}

std::unique_ptr<FontAtlas> FontManager::BuildAtlas(const std::string& name, uint32_t size,
                                                   const std::vector<GlyphBitmap>& bitmaps) {
  auto atlas = std::make_unique<FontAtlas>();
  atlas->name = name;
  atlas->size = size;
  const auto positions = PackAtlas(bitmaps, atlas->atlasWidth, atlas->atlasHeight);
  const uint32_t w = atlas->atlasWidth, h = atlas->atlasHeight;
  atlas->pixels.assign(static_cast<size_t>(w) * h * 4, 0);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const GlyphBitmap& b = bitmaps[i];
    const auto [px, py] = positions[i];
    for (uint32_t r = 0; r < b.rows; ++r) {
      for (uint32_t c = 0; c < b.width; ++c) {
        const uint8_t v = b.coverage[static_cast<size_t>(r) * b.width + c];
        uint8_t* p = atlas->pixels.data() + (static_cast<size_t>(py + r) * w + px + c) * 4;
        // Coverage goes into colour and alpha alike, so an empty spot is fully transparent black.
        p[0] = p[1] = p[2] = p[3] = v;
      }
    }
    GlyphInfo info;
    info.code = b.code;
    info.uvLeft = w ? static_cast<float>(px) / static_cast<float>(w) : 0.0f;
    info.uvTop = h ? static_cast<float>(py) / static_cast<float>(h) : 0.0f;
    info.uvWidth = w ? static_cast<float>(b.width) / static_cast<float>(w) : 0.0f;
    info.uvHeight = h ? static_cast<float>(b.rows) / static_cast<float>(h) : 0.0f;
    info.width = b.width;
    info.height = b.rows;
    info.yOffset = b.yOffset;
    atlas->glyphs[b.code] = info;
  }
  return atlas;
}

// Appends without looking for an atlas of the same path and size; LoadAtlas checks first. A second
// one would not be found, since FindFont stops at the first match.
void FontManager::LoadFont(const std::string& path, uint32_t size) {
  FT_Face face = nullptr;
  auto it = faces.find(path);
  if (it != faces.end()) face = it->second;
  else face = LoadFace(path);
  if (!face) return;
  // Set on every call because sizes share one face; a width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(face, 0, size) != 0) {
    KB_LOG(LOG_ERROR, "Font size not supported??");
    return;
  }
  const std::vector<GlyphBitmap> bitmaps = RenderGlyphs(face, size);
  uint32_t w = 0, h = 0;
  // A trial packing gives the size before BuildAtlas allocates four bytes for each pixel;
  // BuildAtlas packs again and gets the same places.
  PackAtlas(bitmaps, w, h);
  if (w > kMaxAtlasSide || h > kMaxAtlasSide) {
    KB_LOG(LOG_ERROR, "Font file \"" << path << "\" at size " << size << " needs a " << w << "x" << h
                                     << " glyph atlas, more than " << kMaxAtlasSide << " pixels a side; not loaded");
    return;
  }
  fonts.push_back(BuildAtlas(path, size, bitmaps));
}

FontAtlas* FontManager::FindFontOrFallback(const std::string& name, uint32_t size) {
  if (FontAtlas* exact = FindFont(name, size)) return exact;
  return fonts.empty() ? nullptr : fonts.front().get();
}

FontAtlas* FontManager::FindFont(const std::string& name, uint32_t size) {
  for (auto& f : fonts) {
    if (f->name == name && f->size == size) return f.get();
  }
  return nullptr;
}

// FontAtlas pointers handed out earlier dangle after this. The library stays open, so LoadFont
// works again without Init.
void FontManager::Release(const std::function<void(Texture*)>& releaseTexture) {
  for (auto& f : fonts) {
    // Without the renderer (exit-time release) only the record is left to free.
    if (f->texture) {
      if (releaseTexture) releaseTexture(f->texture);
      else delete f->texture;
    }
    f->texture = nullptr;
  }
  fonts.clear();
  for (auto& [name, face] : faces) FT_Done_Face(face);
  faces.clear();
}

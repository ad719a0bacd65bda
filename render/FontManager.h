#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "render/FontAtlas.h"
#include "render/GlyphBitmap.h"
#include "engine/Singleton.h"

class Texture;

// Loads TrueType faces with FreeType, renders the characters 10..250 of a face
// at one pixel size and packs them into one RGBA atlas with a glyph table.
class FontManager : public Singleton<FontManager> {
 public:
  static FontManager& Instance();

  // FT_Init_FreeType; logs "FreeType init fail." and returns false on failure.
  bool Init();
  // Builds one atlas and appends it to `fonts`; a face or size that fails is
  // logged and makes no atlas.
  void LoadFont(const std::string& path, uint32_t size);
  // The first atlas of that file name and size, or null.
  FontAtlas* FindFont(const std::string& name, uint32_t size);
  // That atlas, or the first one loaded when that one could not be made, so
  // the text still shows.
  FontAtlas* FindFontOrFallback(const std::string& name, uint32_t size);
  // Frees every atlas (its texture through `releaseTexture` when given) and
  // every face.
  void Release(const std::function<void(Texture*)>& releaseTexture = nullptr);

  // Shelf packing in list order: rows narrower than 128 pixels, one free
  // column after every glyph and one free row under every row. Gives each
  // bitmap's top-left corner and the atlas size.
  static std::vector<std::pair<uint32_t, uint32_t>> PackAtlas(const std::vector<GlyphBitmap>& bitmaps,
                                                              uint32_t& atlasWidth, uint32_t& atlasHeight);
  // The atlas record for rendered bitmaps: packing, pixels, glyph table.
  static std::unique_ptr<FontAtlas> BuildAtlas(const std::string& name, uint32_t size,
                                               const std::vector<GlyphBitmap>& bitmaps);
  // Copies a FreeType bitmap into top-first rows of `width` bytes, row by row
  // through its pitch (negative for bottom-up bitmaps).
  static void CopyBitmap(const FT_Bitmap& source, GlyphBitmap& out);

  FT_Library library = nullptr;
  std::map<std::string, FT_Face> faces;
  std::vector<std::unique_ptr<FontAtlas>> fonts;

  static constexpr int32_t kFirstCode = 10;
  static constexpr int32_t kLastCode = 250;
  static constexpr uint32_t kRowLimit = 128;
  // Bounds on what a damaged face may ask for: a glyph side beyond this many
  // times the pixel size, and an atlas side beyond a texture's limit.
  static constexpr uint32_t kGlyphSideFactor = 8;
  static constexpr uint32_t kMaxAtlasSide = 8192;

 private:
  friend class Singleton<FontManager>;
  FontManager() = default;
  ~FontManager();
  FT_Face LoadFace(const std::string& path);
  std::vector<GlyphBitmap> RenderGlyphs(FT_Face face, uint32_t size);
};

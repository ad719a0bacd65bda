// Font files from arbitrary bytes, loaded at the sizes the game uses: a face
// that loads gives an atlas within the size bounds, whatever its glyphs claim;
// one that does not is refused and makes no atlas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render/FontManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder();
  const std::string name = fuzz::WriteInput(data, size, "font.ttf");
  FontManager& fonts = FontManager::Instance();
  fonts.Init();
  for (const uint32_t pixels : {20u, 40u}) {
    fonts.LoadFont(name, pixels);
    const FontAtlas* atlas = fonts.FindFont(name, pixels);
    if (atlas && (atlas->atlasWidth > FontManager::kMaxAtlasSide || atlas->atlasHeight > FontManager::kMaxAtlasSide ||
                  atlas->pixels.size() != static_cast<size_t>(atlas->atlasWidth) * atlas->atlasHeight * 4)) {
      std::abort();
    }
  }
  fonts.Release();
  return 0;
}

// Texture files from arbitrary bytes. The first byte picks the name's
// extension, the rest is the file: it decodes as that format only, within
// the size limits, or is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"a.png", "a.jpg", "a.bmp", "a.gif", "a.tga", "a.PNG", "a"};
  if (size == 0) return 0;
  const std::string name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  const std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  std::string why;
  if (Texture::DecodeMemory(name, bytes, pixels, w, h, why)) {
    if (w <= 0 || h <= 0 || w > Texture::kMaxSide || h > Texture::kMaxSide ||
        pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
      std::abort();
    }
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}

#include "render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include <png.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
// The game ships PNG pictures only; the decoder's other formats are left out
// so a stray file of another kind is refused rather than parsed.
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "platform/DataFile.h"

namespace {
std::atomic<uint32_t> nextTextureId{1};  // 0 stands for "no texture" in the sort
}

Texture::Texture(uint32_t glName, int width, int height)
    : id(nextTextureId++), glName(glName), width(width), height(height) {}

namespace {

std::string LowerExtension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic, size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// True when the bytes begin as a file of the format the extension names.
bool LooksLike(const std::string& ext, const std::vector<uint8_t>& b) {
  if (ext == "png") return StartsWith(b, "\x89PNG\r\n\x1a\n", 8);
  return false;
}

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Every chunk's declared length fits in the file: the decoder would otherwise
// allocate what a chunk claims (up to 2 GiB) before reading any of it.
bool ChunksFit(const std::vector<uint8_t>& b, std::string& reason) {
  size_t at = 8;
  // Every chunk whose length can be read, the last one of a cut-short file too.
  while (at + 8 <= b.size()) {
    const uint32_t length = BigEndian32(&b[at]);
    if (length > b.size() - at - 8) {
      reason = "cut short or damaged: a chunk claims " + std::to_string(length) + " bytes, more than the file holds";
      return false;
    }
    if (std::memcmp(&b[at + 4], "IEND", 4) == 0) return true;
    at += 12 + static_cast<size_t>(length);
  }
  return true;  // what is left is too short to claim anything; the decoder reports it
}

std::string FailureReason() {
  const char* why = stbi_failure_reason();
  return why && *why ? why : "the image does not decode";
}

}  // namespace

namespace {

// The whole file, within the size limit.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  return DataFile::ReadAll(path, Texture::kMaxFileBytes, bytes, reason);
}

// The picture's size from its header, decoded only as what its name says: a
// guess among every format could read a few stray bytes as a vast image.
bool ReadHeader(const std::string& name, const std::vector<uint8_t>& bytes, int& w, int& h, std::string& reason) {
  const std::string ext = LowerExtension(name);
  if (!LooksLike(ext, bytes)) {
    if (ext.empty()) reason = "no image extension";
    else reason = ext == "png" ? "not a .png file" : "not a PNG picture (only .png files are read)";
    return false;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    reason = "file too large";
    return false;
  }
  int channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
    reason = FailureReason();
    return false;
  }
  if (w <= 0 || h <= 0) {
    reason = "empty image";
    return false;
  }
  if (w > Texture::kMaxSide || h > Texture::kMaxSide) {
    reason = std::to_string(w) + "x" + std::to_string(h) + " is larger than " + std::to_string(Texture::kMaxSide) +
             " pixels a side";
    return false;
  }
  return true;
}

}  // namespace

bool Texture::DecodeFile(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
                         std::string& reason) {
  std::vector<uint8_t> bytes;
  return ReadWholeFile(path, bytes, reason) && DecodeMemory(path, bytes, pixels, width, height, reason);
}

bool Texture::DecodeMemory(const std::string& name, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pixels,
                           int& width, int& height, std::string& reason) {
  int w = 0, h = 0;
  if (!ReadHeader(name, bytes, w, h, reason) || !ChunksFit(bytes, reason)) return false;
  // Rows are decoded one at a time straight into the pixels kept, so a
  // picture is held once while it decodes, not in the decoder's buffers too.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    reason = image.message[0] ? image.message : "the image does not decode";
    return false;
  }
  if (image.width != static_cast<png_uint_32>(w) || image.height != static_cast<png_uint_32>(h)) {
    png_image_free(&image);
    reason = "the decoded size differs from the header";
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    reason = image.message[0] ? image.message : "the image does not decode";
    std::vector<uint8_t>().swap(pixels);
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool Texture::ReadSize(const std::string& path, std::vector<uint8_t>& bytes, int& width, int& height,
                       std::string& reason) {
  int w = 0, h = 0;
  if (!ReadWholeFile(path, bytes, reason) || !ReadHeader(path, bytes, w, h, reason)) return false;
  width = w;
  height = h;
  return true;
}

size_t Texture::StoredBytes() const {
  if (!glName) return 0;
  const size_t bytes = static_cast<size_t>(LevelSide(width, storedLevel)) *
                       static_cast<size_t>(LevelSide(height, storedLevel)) * 4;
  return mipmapped ? bytes + bytes / 3 : bytes;
}

void Texture::NoteDraw(int level, float texelsAPixel) const {
  finestDrawn = finestDrawn < 0 ? level : std::min(finestDrawn, level);
  mostTexelsAPixel = std::max(mostTexelsAPixel, texelsAPixel);
}

namespace {

// One axis of a linear-filtered halving: destination texel i samples the
// source at its own centre, (i + 0.5) * from / to - 0.5 texels.
struct Tap {
  int first;
  float weight;  // of the texel after `first`
};

std::vector<Tap> HalvingTaps(int from, int to) {
  std::vector<Tap> taps(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    const float x = (static_cast<float>(i) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
    const int first = std::clamp(static_cast<int>(std::floor(x)), 0, from - 1);
    taps[static_cast<size_t>(i)] = {first, first + 1 < from ? std::clamp(x - static_cast<float>(first), 0.0f, 1.0f) : 0.0f};
  }
  return taps;
}

}  // namespace

void Texture::Halve(std::vector<uint8_t>& pixels, int& width, int& height) {
  const int w = LevelSide(width, 1), h = LevelSide(height, 1);
  const std::vector<Tap> across = HalvingTaps(width, w), down = HalvingTaps(height, h);
  // Each destination row filters its one or two source rows across, then down.
  std::vector<float> upper(static_cast<size_t>(w) * 4), lower(upper.size());
  auto filterRow = [&](int y, std::vector<float>& dst) {
    const uint8_t* src = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < w; ++x) {
      const Tap t = across[static_cast<size_t>(x)];
      const uint8_t* a = src + static_cast<size_t>(t.first) * 4;
      const uint8_t* b = t.weight > 0.0f ? a + 4 : a;
      for (int c = 0; c < 4; ++c) dst[static_cast<size_t>(x * 4 + c)] = a[c] + (static_cast<float>(b[c]) - a[c]) * t.weight;
    }
  };
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    const Tap t = down[static_cast<size_t>(y)];
    filterRow(t.first, upper);
    if (t.weight > 0.0f) filterRow(t.first + 1, lower);
    const std::vector<float>& next = t.weight > 0.0f ? lower : upper;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    for (size_t i = 0; i < upper.size(); ++i) {
      dst[i] = static_cast<uint8_t>(std::clamp(upper[i] + (next[i] - upper[i]) * t.weight + 0.5f, 0.0f, 255.0f));
    }
  }
  pixels = std::move(out);
  width = w;
  height = h;
}

void Texture::SetCoverage(const float rect[4], bool fullyOpaque) {
  std::copy(rect, rect + 4, content);
  opaque = fullyOpaque;
}

void Texture::Coverage(const std::vector<uint8_t>& pixels, int width, int height, float rect[4], bool& fullyOpaque) {
  int left = width, right = -1, top = height, bottom = -1;
  fullyOpaque = true;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x) {
      const uint8_t a = row[x * 4 + 3];
      if (a != 255) fullyOpaque = false;
      if (a) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) {
    std::fill(rect, rect + 4, 0.0f);
    return;
  }
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  rect[0] = static_cast<float>(left) / w;
  rect[1] = static_cast<float>(top) / h;
  rect[2] = static_cast<float>(right + 1) / w;
  rect[3] = static_cast<float>(bottom + 1) / h;
}

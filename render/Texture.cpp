#include "render/Texture.h"

#include <atomic>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

namespace {
std::atomic<uint32_t> nextTextureId{1};  // 0 stands for "no texture" in the sort
}

Texture::Texture(uint32_t glName, int width, int height)
    : id(nextTextureId++), glName(glName), width(width), height(height) {}

bool Texture::DecodeFile(const std::string& path, std::vector<uint8_t>& pixels, int& width, int& height,
                         std::string& reason) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    reason = why ? why : "unknown image error";
    return false;
  }
  if (w <= 0 || h <= 0) {
    stbi_image_free(data);
    reason = "empty image";
    return false;
  }
  pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  width = w;
  height = h;
  return true;
}

bool Texture::ReadSize(const std::string& path, int& width, int& height, std::string& reason) {
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(path.c_str(), &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    reason = why ? why : "unknown image error";
    return false;
  }
  if (w <= 0 || h <= 0) {
    reason = "empty image";
    return false;
  }
  width = w;
  height = h;
  return true;
}

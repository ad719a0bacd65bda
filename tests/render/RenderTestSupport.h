#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <stb_image_write.h>

#include "engine/Global.h"
#include "platform/PathResolver.h"
#include "platform/PlatformWindow.h"
#include "render/FramePlan.h"
#include "render/GLRenderSystem.h"
#include "render/Renderer.h"
#include "tests/support/TestPaths.h"

// The GL driver keeps a few allocations for the life of the process; keep its
// modules loaded so the leak checker can name them, and leave them out.
extern "C" inline const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libgallium\nleak:libLLVM\nleak:libglapi.so\n";
}

inline void PinGLDriver() {
  for (const char* lib : {"libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  }
}

// A renderer on the real GL path (SDL's offscreen driver) with a small game
// area; the shaders are read from the source tree.
inline std::unique_ptr<Renderer> MakeGLRenderer(unsigned width = 64, unsigned height = 64) {
  SetPlatformHeadless(false);
  PinGLDriver();
  UseDataFolder(KIRIBANE_SOURCE_DIR);
  Global::gameWidth = width;
  Global::gameHeight = height;
  auto r = std::make_unique<Renderer>();
  if (!r->Initialize(width, height, false)) return nullptr;
  // A game area this small would draw the design screen's pictures tiny:
  // screen-fixed quads keep their size here unless a test sets a scale.
  r->renderSystem->WriteScreenScale(1.0f);
  return r;
}

#define REQUIRE_GL(r)                                              \
  if (!(r)) {                                                      \
    GTEST_SKIP() << "no OpenGL 3.3 context can be made here";      \
  }

struct Pixel {
  int r, g, b;
};

// Pixel (x, y) of the back buffer, y from the top.
inline Pixel ReadPixel(GLRenderSystem& rs, int x, int y) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!rs.ReadBackBuffer(rgba, w, h) || x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// A sprite record: a w x h quad centred on (x, y) at depth z.
inline SpriteInstance Quad(float x, float y, float w, float h, float z = 0.0f) {
  SpriteInstance s;
  s.world[0] = w;
  s.world[5] = h;
  s.world[3] = x;
  s.world[7] = y;
  s.world[11] = z;
  return s;
}

// Writes a PNG of one colour per quadrant row: top half `top`, bottom half `bottom`.
inline void WriteTwoColourPng(const std::string& path, int w, int h, const uint8_t top[4], const uint8_t bottom[4]) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* c = y < h / 2 ? top : bottom;
      std::copy(c, c + 4, px.begin() + (static_cast<long>(y) * w + x) * 4);
    }
  }
  stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
}

// A square picture, red over blue, as `name` in `dir`, which becomes the data root.
inline void ServeRedOverBlue(const TempDir& dir, const std::string& name, int side) {
  const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
  WriteTwoColourPng(dir.File(name), side, side, red, blue);
  PathResolver::Instance().SetDataRoot(dir.Path());
}

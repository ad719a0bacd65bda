// Sprite quads are cut to what their pictures show: the pixels stay the
// same and fewer fragments are shaded, at any scale, turn, mirror, sheet
// cell and screen scale.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Global.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

// Renders one sprite twice per case, with quad trimming on and then off, and compares the two
// results. A generated sheet supplies a blob surrounded by transparent texels; each table row
// gives a placement, a texture rectangle and the expected effect on the fragment count. Every draw
// returns its pixels together with its sample count, so one pair of frames answers both questions:
// is the picture identical, and was less shaded? The sprite, the camera offset and the renderer
// are shared by all cases, so each pass of the loop sets again whatever its row controls.
constexpr int kSheetW = 1536, kSheetH = 1024;

// Two cells side by side, 768 x 1024 each: the left one holds a patterned
// blob with soft edges away from every side, the right one nothing.
void WriteSheet(const std::string& path) {
  // Zero-filled, so every texel outside the blob has alpha 0, including the whole right cell.
  std::vector<uint8_t> px(static_cast<size_t>(kSheetW) * kSheetH * 4, 0);
  for (int y = 192; y < 704; ++y) {
    for (int x = 144; x < 528; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * kSheetW + x) * 4];
      const int edge = std::min({x - 144, 527 - x, y - 192, 703 - y});
      // Red moves by 37 per column and 91 per row, modulo 256, so neighbouring texels differ and a
      // picture shifted by one texel shows up in the comparison.
      p[0] = static_cast<uint8_t>((x * 37 + y * 91) % 256);
      p[1] = static_cast<uint8_t>(x);
      p[2] = static_cast<uint8_t>(y);
      // Alpha climbs inwards from the blob's border as 60, 125, 190, 255, so even the outermost
      // texels are faintly visible and a cut that loses them changes pixels.
      p[3] = static_cast<uint8_t>(std::min(255, 60 + 65 * edge));
    }
  }
  stbi_write_png(path.c_str(), kSheetW, kSheetH, 4, px.data(), kSheetW * 4);
}

struct Frame {
  std::vector<uint8_t> rgba;
  GLuint64 samples = 0;
};

Frame Draw(GLRenderSystem& rs) {
  Frame f;
  GLuint query = 0;
  glGenQueries(1, &query);
  // The query encloses Render alone; the read-back comes after it and adds nothing to the count.
  glBeginQuery(GL_SAMPLES_PASSED, query);
  rs.Render();
  glEndQuery(GL_SAMPLES_PASSED);
  // Asking for GL_QUERY_RESULT waits until the GPU has finished the count.
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &f.samples);
  glDeleteQueries(1, &query);
  int w = 0, h = 0;
  rs.ReadBackBuffer(f.rgba, w, h);
  return f;
}

// Counts pixels whose red, green or blue differ; alpha is ignored. The walk ends with the shorter
// buffer, so an empty frame yields 0.
int Differing(const Frame& a, const Frame& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
  return n;
}

// The rows of the table fill these fields by position, so their order matters.
struct Case {
  const char* what;
  float scale;  // of the picture's (or cell's) size, in units
  float angle;  // degrees
  bool flip;
  float u, v, du, dv;  // the texture rectangle
  bool screenFixed;
  float screenScale;
  float x, y;
  enum { Fewer, NoMore, Nothing } fragments;  // with the cut, against without
};

}  // namespace

TEST(TrimmedQuads, CutQuadsDrawTheSamePixelsWithFewerFragments) {
  auto r = MakeGLRenderer(640, 360);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  TempDir dir;
  WriteSheet(dir.File("sheet.png"));
  PathResolver::Instance().SetDataRoot(dir.Path());
  SpriteRegistry& registry = SpriteRegistry::Instance();
  SpriteComponent sprite;
  sprite.SetTexture("sheet.png");
  std::vector<SpriteComponent*> layer{&sprite};
  // The layer holds a plain pointer to the local sprite, so it is removed again before the test
  // ends.
  registry.AddLayer(layer);

  const Case cases[] = {
      {"as large as the picture", 1, 0, false, 0, 0, 1, 1, false, 1, 150.5f, 0, Case::Fewer},
      {"at half its size (mipmaps)", 0.5f, 0, false, 0, 0, 1, 1, false, 1, -100.3f, 40.7f, Case::Fewer},
      {"at a quarter of its size", 0.25f, 0, false, 0, 0, 1, 1, false, 1, 60.2f, -30.6f, Case::Fewer},
      {"at 0.15 of its size", 0.15f, 0, false, 0, 0, 1, 1, false, 1, -160.2f, 10.6f, Case::Fewer},
      {"at a fiftieth of its size", 0.02f, 0, false, 0, 0, 1, 1, false, 1, 60.2f, -30.6f, Case::NoMore},
      {"magnified 2.7 times", 2.7f, 0, false, 0, 0, 1, 1, false, 1, 713.4f, 357.9f, Case::Fewer},
      {"turned 30 degrees", 0.33f, 30, false, 0, 0, 1, 1, false, 1, -20.25f, 3.3f, Case::Fewer},
      {"mirrored", 0.4f, 0, true, 0, 0, 1, 1, false, 1, 41.1f, 0.45f, Case::Fewer},
      {"its left cell", 0.3f, 0, false, 0, 0, 0.5f, 1, false, 1, -7.7f, 12.1f, Case::Fewer},
      {"its empty cell", 0.3f, 0, false, 0.5f, 0, 0.5f, 1, false, 1, 7.7f, 2.1f, Case::Nothing},
      {"screen-fixed at a third", 1, 0, false, 0, 0, 1, 1, true, 1.0f / 3.0f, 30.0f, -12.0f, Case::Fewer},
      {"screen-fixed at two thirds, turned", 0.375f, 12, true, 0, 0, 1, 1, true, 2.0f / 3.0f, -50.5f, 20.25f,
       Case::Fewer},
  };
  Global::camMatrix.m[3] = 3.35f;  // the world seen from off the pixel grid
  Global::camMatrix.m[7] = -1.6f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float a = c.angle * 3.14159265f / 180.0f;
    Matrix4& m = sprite.modelView;
    // The size follows the cell, not the sheet: the left cell at 0.3 is 0.3 * 1536 * 0.5 = 230.4
    // wide and 307.2 high.
    const float width = c.scale * kSheetW * c.du, height = c.scale * kSheetH * c.dv;
    // Rotation times scale, row by row, with the position in elements 3 and 7. Scaling comes
    // first, so a turned picture is not sheared.
    m.m[0] = width * std::cos(a);
    m.m[1] = -height * std::sin(a);
    m.m[4] = width * std::sin(a);
    m.m[5] = height * std::cos(a);
    m.m[3] = c.x;
    m.m[7] = c.y;
    m.m[10] = c.screenFixed ? 0.0f : 1.0f;
    sprite.SetFlip(c.flip);
    sprite.SetConstBuf(c.u, c.v);
    sprite.SetUVDim(c.du, c.dv);
    rs.WriteScreenScale(c.screenScale);
    rs.SetQuadTrimming(true);
    Draw(rs);  // the picture and its mipmaps are made as it is first drawn
    rs.SetQuadTrimming(true);
    const Frame cut = Draw(rs);
    rs.SetQuadTrimming(false);
    const Frame whole = Draw(rs);
    // Two empty frames would compare as equal, so the pixel check needs this first.
    ASSERT_FALSE(cut.rgba.empty());
    EXPECT_EQ(Differing(cut, whole), 0);
    switch (c.fragments) {
      case Case::Fewer:
        // The blob fills an eighth of the sheet and a quarter of its cell, so 0.7 leaves room for
        // a loose cut.
        EXPECT_LT(static_cast<double>(cut.samples), 0.7 * static_cast<double>(whole.samples))
            << cut.samples << " fragments against " << whole.samples;
        break;
      case Case::NoMore:
        EXPECT_LE(cut.samples, whole.samples);
        break;
      case Case::Nothing:
        EXPECT_EQ(cut.samples, 0u);
        break;
    }
  }
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

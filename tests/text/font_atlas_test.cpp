/*
 * Checks how glyph bitmaps become a font atlas, first on hand-made bitmaps and then through the
 * font manager's file loading. The packing tests need no font file: they compare positions, pixels
 * and texture coordinates with values worked out by hand. The loading tests point the path
 * resolver at a temporary folder, call LoadFont, and judge the outcome from the manager's lists
 * and the error log. The last one needs a TrueType font from the system and is skipped without
 * one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Logger.h"
#include "platform/PathResolver.h"
#include "render/FontManager.h"
#include "tests/support/TestPaths.h"

namespace {

// Builds a bitmap of uniform coverage; a width or height of 0 leaves the coverage empty, as for a
// space.
GlyphBitmap Glyph(int32_t code, uint32_t w, uint32_t rows, uint8_t fill = 0x80) {
  GlyphBitmap b;
  b.code = code;
  b.width = w;
  b.rows = rows;
  b.coverage.assign(static_cast<size_t>(w) * rows, fill);
  b.yOffset = -static_cast<float>(rows);
  return b;
}

std::string RealFontPath() {
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
    if (std::filesystem::exists(p)) return p;
  }
  return "";
}

}  // namespace

TEST(FontAtlasPacking, RowsStayNarrowerThan128AndTallestIsNeverReset) {
  // Four 30-wide glyphs fill a row (x 31, 62, 93, 124); the fifth would reach
  // 155 and starts a new row. The 25-high glyph keeps later rows 26 apart.
  std::vector<GlyphBitmap> bitmaps;
  // The tall glyph comes first so that later rows show whether its height is remembered. If it
  // were reset for each row, the ninth glyph would land at 26 + 10 + 1 = 37 instead of 52.
  bitmaps.push_back(Glyph(65, 30, 25));
  for (int i = 0; i < 3; ++i) bitmaps.push_back(Glyph(66 + i, 30, 10));
  for (int i = 0; i < 5; ++i) bitmaps.push_back(Glyph(70 + i, 30, 10));
  uint32_t w = 0, h = 0;
  const auto pos = FontManager::PackAtlas(bitmaps, w, h);
  ASSERT_EQ(pos.size(), 9u);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0, 0}, {31, 0}, {62, 0}, {93, 0}, {0, 26}, {31, 26}, {62, 26}, {93, 26}, {0, 52}};
  EXPECT_EQ(pos, expected);
  EXPECT_EQ(w, 124u);
  // The last row counts with the tallest height, 25, although its only glyph is 10 high.
  EXPECT_EQ(h, 52u + 25u + 1u);
}

TEST(FontAtlasPacking, AtlasPixelsAndGlyphTable) {
  std::vector<GlyphBitmap> bitmaps = {Glyph(65, 2, 3, 0xC0), Glyph(32, 0, 0), Glyph(66, 4, 2, 0x40)};
  // One odd value among equal neighbours shows up a swapped row and column.
  bitmaps[0].coverage[1] = 0x11;  // row 0, column 1
  const auto atlas = FontManager::BuildAtlas("F.TTF", 20, bitmaps);
  // x: 3, then 4 (empty glyph), then 9; height = 3 + 1.
  ASSERT_EQ(atlas->atlasWidth, 9u);
  ASSERT_EQ(atlas->atlasHeight, 4u);
  ASSERT_EQ(atlas->pixels.size(), 9u * 4u * 4u);
  // Four bytes a pixel, rows from the top: (4, 1) in a 9-wide atlas starts at byte (9 + 4) * 4 =
  // 52.
  auto px = [&](uint32_t x, uint32_t y) { return &atlas->pixels[(y * atlas->atlasWidth + x) * 4]; };
  EXPECT_EQ(px(0, 0)[0], 0xC0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(px(1, 0)[c], 0x11);  // all four bytes carry the coverage
  EXPECT_EQ(px(2, 0)[3], 0);                                 // the free column
  EXPECT_EQ(px(0, 3)[3], 0);                                 // the free row
  EXPECT_EQ(px(4, 1)[3], 0x40);                              // "B" placed at x 4
  const GlyphInfo& b = atlas->glyphs.at(66);
  // Texture coordinates are fractions of the whole atlas, so they depend on its final size of 9 x
  // 4.
  EXPECT_FLOAT_EQ(b.uvLeft, 4.0f / 9.0f);
  EXPECT_FLOAT_EQ(b.uvTop, 0.0f);
  EXPECT_FLOAT_EQ(b.uvWidth, 4.0f / 9.0f);
  EXPECT_FLOAT_EQ(b.uvHeight, 2.0f / 4.0f);
  EXPECT_EQ(b.width, 4u);
  EXPECT_EQ(b.height, 2u);
  EXPECT_FLOAT_EQ(b.yOffset, -2.0f);
  EXPECT_EQ(atlas->glyphs.at(32).width, 0u);
}

TEST(FontAtlasPacking, BitmapsAreCopiedRowByRowThroughThePitch) {
  // Rows padded to a pitch of 4; the bottom-up form has a negative pitch and
  // its top row last in memory.
  unsigned char down[] = {1, 2, 3, 0, 4, 5, 6, 0};
  unsigned char up[] = {4, 5, 6, 0, 1, 2, 3, 0};
  FT_Bitmap bm{};
  bm.rows = 2;
  bm.width = 3;
  bm.pixel_mode = FT_PIXEL_MODE_GRAY;
  const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6};
  // The buffer is the start of the array both times, so with pitch -4 the top row has to be found
  // at offset 4.
  for (auto [buffer, pitch] : {std::pair{down, 4}, std::pair{up, -4}}) {
    bm.buffer = buffer;
    bm.pitch = pitch;
    GlyphBitmap out;
    FontManager::CopyBitmap(bm, out);
    EXPECT_EQ(out.coverage, expected) << "pitch " << pitch;
  }
}

TEST(FontManagerLoading, MissingOrBadFontMakesNoAtlas) {
  TempDir dir;
  dir.Write("BAD.TTF", "this is not a font");
  PathResolver::Instance().SetDataRoot(dir.Path());
  LogSink sink;
  // Only error lines reach this sink, which is where the two expected messages are looked for.
  sink.levelMask = LOG_ERROR;
  sink.file.open(dir.File("log.txt"));
  Logger::Instance().AddSink(&sink);
  FontManager& fm = FontManager::Instance();
  ASSERT_TRUE(fm.Init());
  fm.LoadFont("MISSING.TTF", 20);
  fm.LoadFont("BAD.TTF", 20);
  fm.LoadFont("../escape.ttf", 20);
  // The logger holds the address of a local sink, so it has to be dropped before the test ends.
  Logger::Instance().sinks.clear();
  // Closing writes out buffered lines before the file is read back.
  sink.file.close();
  EXPECT_TRUE(fm.fonts.empty());
  EXPECT_EQ(fm.FindFont("BAD.TTF", 20), nullptr);
  std::ifstream in(dir.File("log.txt"));
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The messages contain runs of 6 and 13 tabs, spelled as counts here because they must match
  // exactly.
  const std::string unreadable = "The font file could not" + std::string(6, '\t') + "... be opened or read";
  const std::string unsupported = "but it appears" + std::string(13, '\t') + "... that its font format is unsupported.";
  EXPECT_NE(log.find(unreadable), std::string::npos) << log;
  EXPECT_NE(log.find(unsupported), std::string::npos) << log;
}

TEST(FontManagerLoading, RealFaceRendersCharacters10To250) {
  const std::string font = RealFontPath();
  if (font.empty()) GTEST_SKIP() << "no TrueType font on this machine";
  TempDir dir;
  std::filesystem::copy_file(font, dir.File("ARIAL.TTF"));
  PathResolver::Instance().SetDataRoot(dir.Path());
  FontManager& fm = FontManager::Instance();
  ASSERT_TRUE(fm.Init());
  fm.LoadFont("arial.ttf", 20);  // matched without regard to case, keyed as passed
  // A repeated load adds a second atlas but shares the one face, and FindFont returns the first
  // atlas.
  fm.LoadFont("arial.ttf", 20);
  ASSERT_EQ(fm.fonts.size(), 2u);
  FontAtlas* atlas = fm.FindFont("arial.ttf", 20);
  ASSERT_EQ(atlas, fm.fonts[0].get());
  EXPECT_EQ(fm.faces.size(), 1u);
  // Codes 10 to 250 inclusive make 250 - 10 + 1 = 241 glyphs.
  EXPECT_EQ(atlas->glyphs.size(), 241u);
  EXPECT_LT(atlas->atlasWidth, 128u);
  EXPECT_EQ(atlas->pixels.size(), static_cast<size_t>(atlas->atlasWidth) * atlas->atlasHeight * 4);
  const GlyphInfo& a = atlas->glyphs.at('A');
  // The bounds are loose because either system font may be in use.
  EXPECT_GT(a.width, 5u);
  EXPECT_GT(a.height, 10u);
  EXPECT_LT(a.yOffset, -10.0f);
  EXPECT_EQ(atlas->glyphs.at(' ').width, 0u);
  // Every glyph lies inside the atlas.
  for (const auto& [code, g] : atlas->glyphs) {
    // Multiplying by the atlas size turns the fraction back into pixels; 0.01 absorbs float
    // rounding.
    EXPECT_LE(g.uvLeft * atlas->atlasWidth + g.width, atlas->atlasWidth + 0.01f) << code;
    EXPECT_LE(g.uvTop * atlas->atlasHeight + g.height, atlas->atlasHeight + 0.01f) << code;
  }
  // The manager is a singleton that outlives this test, so its atlases and faces are released
  // here.
  fm.Release();
  EXPECT_TRUE(fm.fonts.empty());
  EXPECT_TRUE(fm.faces.empty());
}

/*
 * Lays out short strings against a small hand-built atlas and checks the quads that come out, then
 * moves on to the font pass, the console's lines and real font files. The layout cases call
 * SetText on an FTFontComponent and read its glyphSlots directly, so they need neither a window
 * nor a font file. The later cases share the FontManager singleton and build a GLRenderSystem
 * first, because the texts made after it are listed there and must leave that list before it goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "render/GameConsole.h"
#include "platform/PathResolver.h"
#include "render/FTFontComponent.h"
#include "render/FontManager.h"
#include "render/FrameBuilder.h"
#include "render/GLRenderSystem.h"
#include "tests/support/TestPaths.h"

namespace {

// Glyphs A..D of widths 10, 12, 8, 9 and an empty space, at size 20.
std::unique_ptr<FontAtlas> SyntheticFont(const std::string& name = "ARIAL.TTF") {
  std::vector<GlyphBitmap> bitmaps;
  const uint32_t widths[] = {10, 12, 8, 9};
  for (int i = 0; i < 4; ++i) {
    GlyphBitmap b;
    b.code = 'A' + i;
    b.width = widths[i];
    b.rows = 14;
    b.coverage.assign(b.width * b.rows, 0xFF);
    // The offset, not the 14 rows, places the quad: with lineY 100 its centre is at 100 + 12 / 2 =
    // 106.
    b.yOffset = -12.0f;
    bitmaps.push_back(b);
  }
  GlyphBitmap space;
  space.code = ' ';
  bitmaps.push_back(space);
  return FontManager::BuildAtlas(name, 20, bitmaps);
}

std::string RealFontPath() {
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
    if (std::filesystem::exists(p)) return p;
  }
  return "";
}

TEST(TextLayout, PenAdvancesByWidthPlusTwoAndSpacesBySizeOverFive) {
  auto font = SyntheticFont();
  struct Case {
    std::string text;
    std::vector<float> centres;
  };
  // A centre is pen + width / 2 + 1. In "AB", A sits at 0 + 5 + 1 = 6 and B at 12 + 6 + 1 = 19. In
  // "A B" the space moves the pen from 12 to 18, so B lands at 25.
  const Case cases[] = {
      {"AB", {6.0f, 19.0f}},         // pen 0 -> 12 -> 26
      {"A B", {6.0f, 25.0f}},        // the space: 2 + 20 / 5
      {"BA", {7.0f, 20.0f}},
  };
  for (const Case& c : cases) {
    FTFontComponent text;
    text.font = font.get();
    text.lineY = 100.0f;
    text.SetText(c.text);
    size_t drawn = 0;
    for (size_t i = 0; i < text.glyphSlots.size(); ++i) {
      const GlyphSlot& slot = text.glyphSlots[i];
      // Slots run parallel to the characters, spaces included, while centres lists drawn glyphs
      // only; hence the separate counter.
      if (c.text[i] == ' ') continue;
      ASSERT_TRUE(slot.inUse) << c.text << " " << i;
      EXPECT_FLOAT_EQ(slot.quad->model[3], c.centres[drawn]) << c.text << " " << i;
      EXPECT_FLOAT_EQ(slot.quad->model[7], 106.0f);  // half of the bitmap top above the line
      ++drawn;
    }
    EXPECT_EQ(drawn, c.centres.size());
  }
}

TEST(TextLayout, QuadCarriesSizeUvAndDepthFactor) {
  auto font = SyntheticFont();
  FTFontComponent text;
  text.font = font.get();
  text.startX = -50.0f;
  text.quadZ = 1.0f;
  text.SetText("B");
  const GlyphQuad& q = *text.glyphSlots[0].quad;
  const GlyphInfo& g = font->glyphs.at('B');
  // The matrix is stored row by row: 0 and 5 hold width and height, 3 and 7 the centre.
  EXPECT_FLOAT_EQ(q.model[0], 12.0f);
  EXPECT_FLOAT_EQ(q.model[5], 14.0f);
  EXPECT_FLOAT_EQ(q.model[10], 1.0f);
  EXPECT_FLOAT_EQ(q.model[3], -50.0f + 6.0f + 1.0f);
  EXPECT_FLOAT_EQ(q.uvRect[0], g.uvLeft);
  EXPECT_FLOAT_EQ(q.uvRect[2], g.uvWidth);
  EXPECT_FLOAT_EQ(q.uvRect[3], g.uvHeight);
  EXPECT_FLOAT_EQ(q.one, 1.0f);
}

TEST(TextLayout, SlotsOnlyGrowAndShorterTextsLeaveTheRestUnused) {
  auto font = SyntheticFont();
  FTFontComponent text;
  text.font = font.get();
  text.SetText("ABCD");
  // Kept across both later SetText calls to prove that a quad survives while its slot is unused.
  GlyphQuad* third = text.glyphSlots[2].quad.get();
  text.SetText("AB");
  ASSERT_EQ(text.glyphSlots.size(), 4u);
  EXPECT_TRUE(text.glyphSlots[1].inUse);
  EXPECT_FALSE(text.glyphSlots[2].inUse);
  EXPECT_FALSE(text.glyphSlots[3].inUse);
  text.SetText("ABC");
  EXPECT_EQ(text.glyphSlots[2].quad.get(), third);  // reused, not remade
  EXPECT_EQ(text.text, "ABC");
}

TEST(TextLayout, CharactersWithoutGlyphsAndTextsWithoutFontDrawNothing) {
  auto font = SyntheticFont();
  FTFontComponent text;
  text.font = font.get();
  // The hex escape ends at Z only because Z is no hex digit; a letter from A to F there would be
  // swallowed by it.
  text.SetText("A\xFFZ");  // no glyph for 255 or 'Z' in this atlas
  EXPECT_TRUE(text.glyphSlots[0].inUse);
  EXPECT_FALSE(text.glyphSlots[1].inUse);
  EXPECT_FALSE(text.glyphSlots[2].inUse);

  FTFontComponent none;
  // Set so that the missing font alone can explain the invisible draw below.
  none.visible = true;
  none.SetText("AB");
  EXPECT_FALSE(none.glyphSlots[0].inUse);
  std::vector<TextDraw> draws;
  FTFontComponent::GatherText({&none}, draws);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FALSE(draws[0].visible);
}

TEST(TextLayout, FontPassTakesVisibleTextsSlotsInUse) {
  auto font = SyntheticFont();
  FTFontComponent shown, hidden;
  for (FTFontComponent* t : {&shown, &hidden}) t->font = font.get();
  shown.visible = true;
  shown.SetText("ABCD");
  // The shorter second text leaves four slots with two in use, so the two glyphs below show that
  // stale slots are filtered out.
  shown.SetText("AB");
  // Never made visible, yet it still gets an entry, which keeps draws in step with the list passed
  // in.
  hidden.SetText("ABC");
  std::vector<TextDraw> draws;
  FTFontComponent::GatherText({&hidden, &shown}, draws);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FALSE(draws[0].visible);
  ASSERT_EQ(draws[1].glyphs.size(), 2u);
  EXPECT_FLOAT_EQ(draws[1].glyphs[1].model[3], 19.0f);
}

TEST(GameConsoleLines, TwentySevenLinesTopDownAndGoneAfterDelete) {
  GLRenderSystem rs;  // no GL: the lists work all the same
  // Must come before the console, whose lines already hold their font once it is built.
  FontManager::Instance().fonts.push_back(SyntheticFont());
  auto console = std::make_unique<GameConsole>();
  ASSERT_EQ(console->lines.size(), 27u);
  EXPECT_FLOAT_EQ(console->lines.front()->startX, -380.0f);
  EXPECT_FLOAT_EQ(console->lines.front()->lineY, 280.0f);
  EXPECT_FLOAT_EQ(console->lines.back()->startX, -380.0f);
  // Fits 27 lines spaced 20 apart: 280 - 26 * 20 = -240.
  EXPECT_FLOAT_EQ(console->lines.back()->lineY, -240.0f);
  EXPECT_EQ(console->lines[0]->font, FontManager::Instance().FindFont("ARIAL.TTF", 20));
  EXPECT_EQ(rs.fonts.size(), 27u);
  console.reset();
  EXPECT_TRUE(rs.fonts.empty());
}

TEST(GameConsoleLines, WithoutTheAtlasTheLinesHaveNoFont) {
  GLRenderSystem rs;
  // Relies on the manager holding no matching atlas, so none may linger from the case above.
  GameConsole console;
  for (FTFontComponent* line : console.lines) EXPECT_EQ(line->font, nullptr);
}

TEST(GameFonts, RenderSystemLoadsBothAtlasesAndDrawsText) {
  const std::string real = RealFontPath();
  if (real.empty()) GTEST_SKIP() << "no TrueType font on this machine";
  TempDir dir;
  // One font under both names is enough: the atlases then differ only by size, 20 against 40,
  // which the height check relies on.
  std::filesystem::copy_file(real, dir.File("ARIAL.TTF"));
  std::filesystem::copy_file(real, dir.File("CHOWFUN.TTF"));
  PathResolver::Instance().SetDataRoot(dir.Path());
  {
    GLRenderSystem rs;
    rs.LoadFonts();
    FontAtlas* arial = FontManager::Instance().FindFont("ARIAL.TTF", 20);
    FontAtlas* chow = FontManager::Instance().FindFont("CHOWFUN.TTF", 40);
    ASSERT_NE(arial, nullptr);
    ASSERT_NE(chow, nullptr);
    EXPECT_NE(arial->texture, nullptr);
    EXPECT_GT(chow->atlasHeight, arial->atlasHeight);
    FTFontComponent line;
    line.font = arial;
    line.visible = true;
    line.Initialize();
    line.SetText("Hi there");
    FramePlan plan;
    rs.BuildFrame(plan);
    EXPECT_EQ(plan.DrawCount(CommandKind::Glyphs), 1u);
    EXPECT_EQ(plan.glyphs.size(), 8u);  // the space is an empty glyph, still one quad
    // Called while the render system is still alive; the scope then ends it before the final
    // check.
    line.Shutdown();
  }
  EXPECT_TRUE(FontManager::Instance().fonts.empty());  // released with the render system
}

}  // namespace

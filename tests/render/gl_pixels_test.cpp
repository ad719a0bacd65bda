#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <filesystem>

#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

bool Near(const Pixel& p, int r, int g, int b, int tol = 6) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

// A solid texture of one colour.
Texture* Solid(GLRenderSystem& rs, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  std::vector<uint8_t> px(4 * 4 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  return rs.CreateTextureFromPixels(4, 4, px.data(), false);
}

TEST(GLPixels, SpriteTextureRowsTintAlphaAndFlip) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  TempDir dir;
  ServeRedOverBlue(dir, "tb.png", 8);
  Texture* tex = rs.LoadTexture("tb.png");
  ASSERT_NE(tex, nullptr);

  FramePlan plan;
  SpriteInstance full = Quad(-16, 0, 32, 64);  // left half of the view
  SpriteInstance tinted = Quad(16, 0, 32, 64);
  tinted.tint[1] = 255.0f;
  tinted.tintAmount = 1.0f;  // fully green
  plan.AddSprites(CommandKind::Sprites, tex, &full, 1);
  plan.AddSprites(CommandKind::Sprites, tex, &tinted, 1);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 10, 5), 255, 0, 0));   // row 0 of the file is the top
  EXPECT_TRUE(Near(ReadPixel(rs, 10, 58), 0, 0, 255));
  EXPECT_TRUE(Near(ReadPixel(rs, 50, 5), 0, 255, 0));

  // Half alpha over black, and a missing texture draws nothing.
  plan.Clear();
  SpriteInstance half = Quad(0, 0, 64, 64);
  half.alpha = 0.5f;
  plan.AddSprites(CommandKind::Sprites, tex, &half, 1);
  SpriteInstance none = Quad(0, 0, 64, 64);
  plan.AddSprites(CommandKind::Sprites, nullptr, &none, 1);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 10, 5), 128, 0, 0, 10));

  // A horizontally flipped left/right texture swaps its sides.
  const uint8_t lr[2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255};
  Texture* sides = rs.CreateTextureFromPixels(2, 1, lr, false);
  plan.Clear();
  SpriteInstance flipped = Quad(0, 0, 64, 64);
  flipped.flip = 1;
  plan.AddSprites(CommandKind::Sprites, sides, &flipped, 1);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 5, 32), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(rs, 58, 32), 255, 0, 0));
  rs.ReleaseTexture(tex);
  rs.ReleaseTexture(sides);
}

TEST(GLPixels, CameraMovesWorldQuadsButNotScreenFixedOnes) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  Texture* white = Solid(rs, 255, 255, 255);
  FramePlan plan;
  plan.camera[3] = -16.0f;  // camera at x = 16
  SpriteInstance world = Quad(16, 16, 8, 8);   // appears at the view centre, top half
  SpriteInstance fixed = Quad(16, -16, 8, 8);  // element (2,2) = 0: ignores the camera
  fixed.world[10] = 0.0f;
  plan.AddSprites(CommandKind::Sprites, white, &world, 1);
  plan.AddSprites(CommandKind::Sprites, white, &fixed, 1);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 16), 255, 255, 255));
  EXPECT_TRUE(Near(ReadPixel(rs, 48, 48), 255, 255, 255));
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 48), 0, 0, 0));
  rs.ReleaseTexture(white);
}

// Screen-fixed quads and glyphs are scaled about the view centre by the
// screen scale; world quads are not.
TEST(GLPixels, ScreenScaleShrinksScreenFixedQuadsAboutTheCentreOnly) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  rs.WriteScreenScale(0.5f);
  Texture* white = Solid(rs, 255, 255, 255);
  FramePlan plan;
  SpriteInstance fixed = Quad(16, 16, 16, 16);  // drawn as 8 x 8 at (8, 8)
  fixed.world[10] = 0.0f;
  SpriteInstance world = Quad(-16, -16, 16, 16);  // as it is
  world.world[10] = 1.0f;
  plan.AddSprites(CommandKind::Sprites, white, &fixed, 1);
  plan.AddSprites(CommandKind::Sprites, white, &world, 1);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 40, 24), 255, 255, 255));  // (8, 8) from the centre
  EXPECT_TRUE(Near(ReadPixel(rs, 46, 18), 0, 0, 0));        // inside the unscaled quad only
  EXPECT_TRUE(Near(ReadPixel(rs, 10, 54), 255, 255, 255));  // the world quad's corner part
  rs.ReleaseTexture(white);
}

TEST(GLPixels, TextQuadsSampleTheirAtlasRectangle) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  // Atlas: left half red, right half green.
  const uint8_t lr[2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255};
  Texture* atlas = rs.CreateFontTexture(2, 1, lr);
  ASSERT_NE(atlas, nullptr);
  GlyphRecord g;
  g.model[0] = 32;
  g.model[5] = 32;
  g.model[10] = 0;
  g.uvRect[0] = 0.5f;  // the right half only
  g.uvRect[2] = 0.5f;
  g.uvRect[3] = 1.0f;
  FramePlan plan;
  plan.AddGlyphs(atlas, &g, 1);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 32), 0, 255, 0));
  EXPECT_TRUE(Near(ReadPixel(rs, 5, 5), 0, 0, 0));
  rs.ReleaseTexture(atlas);
}

TEST(GLPixels, TilesPlaceCellsAndPickAtlasCells) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  // 2 x 1 atlas: index 0 red, index 1 blue.
  const uint8_t atlasPx[2 * 4] = {255, 0, 0, 255, 0, 0, 255, 255};
  Texture* atlas = rs.CreateTextureFromPixels(2, 1, atlasPx, false);
  TileMapParams p;
  p.tileWidth = 16;
  p.tileHeight = 16;
  p.columns = 4;
  p.rows = 4;
  p.texColumns = 2;
  p.texRows = 1;
  // Cell 0 is centred on the world origin; cell 5 (col 1, row 1) at (16, 16).
  const TileInstance tiles[2] = {{0, 0, {0, 0}}, {1, 5, {0, 0}}};
  FramePlan plan;
  plan.AddTiles(atlas, p, tiles, 2);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 32), 255, 0, 0));   // origin
  EXPECT_TRUE(Near(ReadPixel(rs, 48, 16), 0, 0, 255));   // (16, 16) is up and right
  EXPECT_TRUE(Near(ReadPixel(rs, 16, 48), 0, 0, 0));
  rs.ReleaseTexture(atlas);
}

TEST(GLPixels, ParticlesTintAndFadeWithLife) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  Texture* white = Solid(rs, 255, 255, 255);
  ParticleRecord a, b;
  a.world[0] = a.world[5] = 16;
  a.world[3] = -16;
  a.colour[0] = 255;
  a.tintValue = 1.0f;  // fully red
  b.world[0] = b.world[5] = 16;
  b.world[3] = 16;
  b.lifeFraction = 0.5f;  // half faded white
  const ParticleRecord both[2] = {a, b};
  FramePlan plan;
  plan.AddParticles(white, both, 2);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 16, 32), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(rs, 48, 32), 128, 128, 128, 10));
  rs.ReleaseTexture(white);
}

TEST(GLPixels, EffectGreysTheLayersAndKeepsOrientation) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  Texture* red = Solid(rs, 255, 0, 0);
  Texture* green = Solid(rs, 0, 255, 0);
  FramePlan plan;
  plan.AddMarker(CommandKind::BeginEffectTarget, Program::Sprite);
  SpriteInstance top = Quad(0, 16, 64, 32);  // the top half, into the effect target
  plan.AddSprites(CommandKind::Sprites, red, &top, 1);
  DrawCommand end;
  end.kind = CommandKind::EndEffectTarget;
  end.program = Program::Effect;
  end.value = 1.0f;  // fully grey
  plan.commands.push_back(end);
  SpriteInstance after = Quad(0, -16, 64, 32);  // bottom half, drawn after the effect
  plan.AddSprites(CommandKind::AfterEffectSprites, green, &after, 1);
  rs.Submit(plan);
  const Pixel grey = ReadPixel(rs, 32, 8);
  EXPECT_TRUE(Near(grey, 76, 76, 76, 8)) << grey.r << " " << grey.g << " " << grey.b;
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 56), 0, 255, 0));
  rs.ReleaseTexture(red);
  rs.ReleaseTexture(green);
}

TEST(GLPixels, DebugPrimitivesDrawOutlinesLinesAndCircles) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  FramePlan plan;
  const DebugOutline box{-20.5f, -20.5f, 20.5f, 20.5f};
  const DebugLine line{-30.5f, 0.5f, 30.5f, 0.5f};
  plan.AddOutlines(&box, 1);
  plan.AddLines(&line, 1);
  const CircleRecord ring{0.0f, 0.0f, 20.0f, 0.0f};
  plan.AddCircles(&ring, 1);
  rs.Submit(plan);
  EXPECT_TRUE(Near(ReadPixel(rs, 32 + 19, 20), 0, 0, 0));   // inside the box, off the ring
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 32 - 19), 0, 255, 0, 40));  // on the ring
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 11), 0, 255, 0, 40));  // top edge of the outline
  EXPECT_TRUE(Near(ReadPixel(rs, 5, 31), 255, 255, 0, 40)); // the line
  EXPECT_TRUE(Near(ReadPixel(rs, 20, 20), 0, 0, 0));
}

}  // namespace

// A loaded texture gets mipmaps only once a sprite draws it at well under its
// size; one nobody uses lets its GL storage go when the last state leaves and
// comes back, as the same texture, when it is looked up and drawn again.
TEST(GLPixels, MipmapsOnlyWhenDrawnSmallerAndUnusedTexturesComeBack) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  TempDir dir;
  ServeRedOverBlue(dir, "tb.png", 32);
  SpriteRegistry& registry = SpriteRegistry::Instance();
  SpriteComponent sprite;
  sprite.SetTexture("tb.png");
  Texture* tex = sprite.texture;
  ASSERT_NE(tex, nullptr);
  std::vector<SpriteComponent*> layer{&sprite};
  registry.AddLayer(layer);
  auto drawAt = [&](float size) {
    sprite.modelView.m[0] = sprite.modelView.m[5] = size;
    rs.BuildFrame(rs.plan);
    rs.Submit(rs.plan);
  };
  struct Case {
    float size;
    bool mipmaps;
  };
  // 32 texels over 32, 26 (still the full-size level) and 8 pixels.
  for (const Case c : {Case{32.0f, false}, Case{26.0f, false}, Case{8.0f, true}}) {
    drawAt(c.size);
    EXPECT_EQ(tex->HasMipmaps(), c.mipmaps) << c.size;
    EXPECT_TRUE(Near(ReadPixel(rs, 32, 32 - static_cast<int>(c.size) / 4), 255, 0, 0)) << c.size;
  }

  registry.ReleaseUnusedTextures();  // in use: stays
  EXPECT_TRUE(tex->Resident());
  registry.RemoveLayer(layer);  // the last layer: nothing uses it now
  EXPECT_FALSE(tex->Resident());
  EXPECT_EQ(tex->GLName(), 0u);

  sprite.SetTexture("tb.png");  // decoding again, uploaded when drawn
  EXPECT_EQ(sprite.texture, tex);
  layer = {&sprite};
  registry.AddLayer(layer);
  drawAt(64.0f);
  EXPECT_TRUE(tex->Resident());
  EXPECT_NE(tex->GLName(), 0u);
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 5), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 58), 0, 0, 255));
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

// Looking a texture up reads its file, once, and starts decoding it; a picture
// the next drawn frames do not draw (a pause panel) is let go, and it and any
// texture whose storage went are decoded again from what was read, not from
// the file.
TEST(GLPixels, PicturesDecodeFromTheirLookupAndTheirFilesAreReadOnce) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  TempDir dir;
  const uint8_t red[4] = {255, 0, 0, 255};
  const uint8_t blue[4] = {0, 0, 255, 255};
  WriteTwoColourPng(dir.File("drawn.png"), 32, 32, red, red);
  WriteTwoColourPng(dir.File("later.png"), 32, 32, blue, blue);
  PathResolver::Instance().SetDataRoot(dir.Path());
  SpriteRegistry& registry = SpriteRegistry::Instance();
  SpriteComponent drawn, later;
  drawn.SetTexture("drawn.png");
  later.SetTexture("later.png");
  ASSERT_NE(drawn.texture, nullptr);
  ASSERT_NE(later.texture, nullptr);
  EXPECT_EQ(later.texture->Width(), 32);
  EXPECT_EQ(rs.PicturesHeld(), 2u);  // both decoding already
  std::filesystem::remove(dir.File("drawn.png"));
  std::filesystem::remove(dir.File("later.png"));

  // Side by side: the left half red, the right half blue once shown.
  for (SpriteComponent* s : {&drawn, &later}) {
    s->modelView.m[0] = 32.0f;
    s->modelView.m[5] = 64.0f;
  }
  drawn.modelView.m[3] = -16.0f;
  later.modelView.m[3] = 16.0f;
  std::vector<SpriteComponent*> layer{&drawn, &later};
  registry.AddLayer(layer);
  struct Step {
    bool laterShown;
    size_t held;  // pictures decoded but not uploaded after the frame
  };
  for (const Step step : {Step{false, 1}, Step{false, 0}, Step{true, 0}}) {
    later.visible = step.laterShown;
    rs.Render();
    EXPECT_TRUE(Near(ReadPixel(rs, 16, 32), 255, 0, 0)) << step.laterShown;
    EXPECT_TRUE(Near(ReadPixel(rs, 48, 32), 0, 0, step.laterShown ? 255 : 0)) << step.laterShown;
    EXPECT_EQ(rs.PicturesHeld(), step.held) << step.laterShown;
    EXPECT_EQ(later.texture->Resident(), step.laterShown);
  }

  registry.RemoveLayer(layer);  // nothing uses them: their storage goes
  EXPECT_FALSE(drawn.texture->Resident());
  drawn.SetTexture("drawn.png");  // looked up again: decoding from the bytes read first
  EXPECT_EQ(rs.PicturesHeld(), 1u);
  layer = {&drawn};
  registry.AddLayer(layer);
  rs.Render();
  EXPECT_TRUE(Near(ReadPixel(rs, 16, 32), 255, 0, 0));
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

// A file whose header reads but whose picture does not decode (cut short)
// draws as nothing, and is not tried again every frame.
TEST(GLPixels, TextureWhosePictureDoesNotDecodeDrawsNothing) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  TempDir dir;
  const uint8_t red[4] = {255, 0, 0, 255};
  WriteTwoColourPng(dir.File("cut.png"), 32, 32, red, red);
  std::filesystem::resize_file(dir.File("cut.png"), 60);
  PathResolver::Instance().SetDataRoot(dir.Path());
  Texture* tex = rs.LoadTexture("cut.png");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 32);
  FramePlan plan;
  SpriteInstance quad = Quad(0, 0, 64, 64);
  plan.AddSprites(CommandKind::Sprites, tex, &quad, 1);
  for (int frame = 0; frame < 2; ++frame) {
    rs.Submit(plan);
    EXPECT_TRUE(Near(ReadPixel(rs, 32, 32), 0, 0, 0));
    EXPECT_TRUE(tex->Resident());
    EXPECT_EQ(tex->GLName(), 0u);
  }
  rs.ReleaseTexture(tex);
}

namespace {

// A picture with detail at every scale: a different colour every texel.
std::vector<uint8_t> Noise(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  uint32_t seed = 12345;
  for (size_t i = 0; i < px.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    px[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(seed >> 24);
  }
  return px;
}

std::vector<uint8_t> BackBuffer(GLRenderSystem& rs) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  rs.ReadBackBuffer(rgba, w, h);
  return rgba;
}

// The largest difference of any channel of any pixel.
int MostDifferent(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

}  // namespace

// A picture drawn smaller than itself is kept at the level of its mipmap
// chain the sampler reads (never coarser than the screen's size allows), and
// draws as the full-size texture with its mipmaps would; drawn larger later,
// it is made again finer. Sizes of every parity, since odd sides halve unevenly.
TEST(GLPixels, PictureDrawnSmallIsKeptAtTheLevelItIsSampledAt) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  TempDir dir;
  PathResolver::Instance().SetDataRoot(dir.Path());
  SpriteRegistry& registry = SpriteRegistry::Instance();
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{256, 256}, Case{300, 201}, Case{257, 255}}) {
    const std::string name = "n" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    const std::vector<uint8_t> noise = Noise(c.w, c.h);
    stbi_write_png(dir.File(name).c_str(), c.w, c.h, 4, noise.data(), c.w * 4);
    Texture* reference = rs.CreateTextureFromPixels(c.w, c.h, noise.data(), true);
    ASSERT_NE(reference, nullptr);
    SpriteComponent sprite;
    sprite.SetTexture(name);
    Texture* tex = sprite.texture;
    ASSERT_NE(tex, nullptr);
    std::vector<SpriteComponent*> layer{&sprite};
    registry.AddLayer(layer);
    struct Step {
      float size;  // pixels a side on the 64-pixel screen
      int level;   // kept at
    };
    // 256 texels over 36 pixels is level 3, but drawn as large as the screen
    // it would be level 2; then grown to 150 pixels it needs level 1.
    for (const Step step : {Step{36.0f, 2}, Step{20.0f, 2}, Step{150.0f, 1}}) {
      sprite.modelView.m[0] = sprite.modelView.m[5] = step.size;
      rs.BuildFrame(rs.plan);
      rs.Submit(rs.plan);
      EXPECT_EQ(tex->StoredLevel(), step.level) << name << " at " << step.size;
      const std::vector<uint8_t> kept = BackBuffer(rs);
      FramePlan plan;
      const SpriteInstance quad = Quad(0, 0, step.size, step.size);
      plan.AddSprites(CommandKind::Sprites, reference, &quad, 1);
      rs.Submit(plan);
      EXPECT_LE(MostDifferent(kept, BackBuffer(rs)), 2) << name << " at " << step.size;
    }
    registry.RemoveLayer(layer);
    rs.ReleaseTexture(reference);
  }
  registry.ReleaseTextures();
}

namespace {
// A picture under a cover, each from a picture of its own in a data folder
// of its own: `under` (blue) drawn first, `cover` over it, sides in pixels.
struct CoverOverPicture {
  TempDir dir;
  SpriteComponent under, cover;
  std::vector<SpriteComponent*> layer{&under, &cover};
  CoverOverPicture(int side, const uint8_t coverTop[4], const uint8_t coverBottom[4], float underSide, float coverSide) {
    const uint8_t blue[4] = {0, 0, 255, 255};
    WriteTwoColourPng(dir.File("cover.png"), side, side, coverTop, coverBottom);
    WriteTwoColourPng(dir.File("under.png"), side, side, blue, blue);
    PathResolver::Instance().SetDataRoot(dir.Path());
    under.SetTexture("under.png");
    cover.SetTexture("cover.png");
    under.modelView.m[0] = under.modelView.m[5] = underSide;
    under.modelView.m[11] = 0.5f;  // drawn first
    cover.modelView.m[0] = cover.modelView.m[5] = coverSide;
  }
  CoverOverPicture(const CoverOverPicture&) = delete;
  CoverOverPicture& operator=(const CoverOverPicture&) = delete;
};
}  // namespace

// What lies under an opaque picture that fills the game area is not drawn,
// nor its picture decoded; a frame the same as the last shown is not drawn
// again, and any change to what it draws is.
// A picture hidden under an opaque cover for a long while (the level under
// the victory screen) lets its storage go, even while the frame is unchanged;
// the cover keeps its own, and the picture under shows again as it was when
// the cover goes. Hidden for a shorter while, it stays.
TEST(GLPixels, PictureHiddenLongUnderACoverLetsItsStorageGo) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  const uint8_t red[4] = {255, 0, 0, 255};
  CoverOverPicture scene(32, red, red, 40.0f, 64.0f);
  SpriteComponent &under = scene.under, &cover = scene.cover;
  std::vector<SpriteComponent*>& layer = scene.layer;
  SpriteRegistry& registry = SpriteRegistry::Instance();
  cover.visible = false;
  registry.AddLayer(layer);
  rs.Render();
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 32), 0, 0, 255));
  cover.visible = true;
  // The cover grows and shrinks a little, as a fading or moving screen does.
  auto frames = [&](uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) {
      cover.modelView.m[0] = i % 2 ? 66.0f : 64.0f;
      rs.Render();
    }
  };
  frames(GLRenderSystem::kHiddenFrames - 1);
  EXPECT_TRUE(under.texture->Resident());  // not hidden long enough yet
  frames(3);
  EXPECT_FALSE(under.texture->Resident());
  EXPECT_TRUE(cover.texture->Resident());
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 32), 255, 0, 0));
  cover.visible = false;
  rs.Render();
  EXPECT_TRUE(under.texture->Resident());
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 32), 0, 0, 255));
  EXPECT_TRUE(Near(ReadPixel(rs, 2, 32), 0, 0, 0));
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

TEST(GLPixels, HiddenAndUnchangedDrawingIsLeftOut) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255}, clear[4] = {0, 0, 0, 0};
  CoverOverPicture scene(32, red, blue, 40.0f, 64.0f);
  SpriteComponent &under = scene.under, &cover = scene.cover;
  std::vector<SpriteComponent*>& layer = scene.layer;
  WriteTwoColourPng(scene.dir.File("holed.png"), 32, 32, red, clear);  // not opaque: hides nothing
  SpriteRegistry& registry = SpriteRegistry::Instance();
  registry.AddLayer(layer);
  rs.Render();  // the cover's picture is learnt as it is first drawn
  rs.Render();
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 10), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 50), 0, 0, 255));
  EXPECT_TRUE(cover.texture->Opaque());

  // Let the hidden picture go: it is not taken back while it stays hidden.
  rs.EvictTexture(under.texture);
  const uint64_t reused = rs.FramesReused();
  rs.Render();
  rs.Render();
  EXPECT_FALSE(under.texture->Resident());
  EXPECT_EQ(rs.FramesReused(), reused + 1);  // the second frame drew nothing new

  // Smaller than the area, the cover hides nothing, and the frame is drawn.
  cover.modelView.m[0] = 60.0f;
  rs.Render();
  EXPECT_EQ(rs.FramesReused(), reused + 1);
  EXPECT_TRUE(under.texture->Resident());
  EXPECT_TRUE(Near(ReadPixel(rs, 1, 32), 0, 0, 0));
  cover.modelView.m[0] = 64.0f;
  cover.SetTexture("holed.png");
  rs.Render();
  rs.Render();
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 50), 0, 0, 255));  // the picture under shows through
  EXPECT_FALSE(cover.texture->Opaque());
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

// A screen-fixed cover is scaled to the window with the screen: one larger
// than the view at the design size but smaller once scaled hides nothing.
TEST(GLPixels, ScreenFixedCoverIsJudgedAtTheScreenScale) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  const uint8_t red[4] = {255, 0, 0, 255};
  CoverOverPicture scene(16, red, red, 64.0f, 100.0f);
  SpriteComponent& cover = scene.cover;
  std::vector<SpriteComponent*>& layer = scene.layer;
  SpriteRegistry& registry = SpriteRegistry::Instance();
  cover.modelView.m[10] = 0.0f;  // screen-fixed: 50 pixels at half scale
  registry.AddLayer(layer);
  rs.WriteScreenScale(0.5f);
  rs.Render();  // the cover's picture is learnt as it is first drawn
  rs.Render();
  ASSERT_TRUE(cover.texture->Opaque());
  EXPECT_TRUE(Near(ReadPixel(rs, 32, 32), 255, 0, 0));
  EXPECT_TRUE(Near(ReadPixel(rs, 2, 2), 0, 0, 255));  // beside the scaled cover
  rs.WriteScreenScale(1.0f);  // 100 pixels: it covers the view
  rs.Render();
  EXPECT_TRUE(Near(ReadPixel(rs, 2, 2), 255, 0, 0));
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

namespace {
// Pixel (x, y) of the window's own framebuffer, y from the top.
Pixel WindowPixel(int x, int y, int height) {
  uint8_t px[4] = {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0], px[1], px[2]};
}
}  // namespace

// Drawn offscreen (a draw scale, a window not of the back buffer's size): an
// unchanged frame is neither copied to the window nor swapped; a new
// picture, a repaint request (the window exposed) or a new drawable size is.
TEST(GLPixels, UnchangedFrameLeavesTheWindowAloneUntilAskedToRepaint) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  rs.SetDrawToWindow(false);  // drawn into the back buffer, then copied
  TempDir dir;
  const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
  WriteTwoColourPng(dir.File("red.png"), 8, 8, red, red);
  WriteTwoColourPng(dir.File("blue.png"), 8, 8, blue, blue);
  PathResolver::Instance().SetDataRoot(dir.Path());
  SpriteRegistry& registry = SpriteRegistry::Instance();
  SpriteComponent square;
  square.SetTexture("red.png");
  square.modelView.m[0] = square.modelView.m[5] = 32.0f;
  std::vector<SpriteComponent*> layer{&square};
  registry.AddLayer(layer);
  r->Render();
  r->Render();
  ASSERT_TRUE(Near(WindowPixel(32, 32, 64), 255, 0, 0));
  const uint64_t presented = rs.FramesPresented();
  for (int i = 0; i < 3; ++i) r->Render();
  EXPECT_EQ(rs.FramesPresented(), presented);

  // The window's picture lost (an expose): a repaint copies the same frame again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  r->Repaint();
  r->Render();
  EXPECT_EQ(rs.FramesPresented(), presented + 1);
  EXPECT_TRUE(Near(WindowPixel(32, 32, 64), 255, 0, 0));
  r->Render();
  EXPECT_EQ(rs.FramesPresented(), presented + 1);

  // A changed picture reaches the window on its frame.
  square.SetTexture("blue.png");
  r->Render();
  EXPECT_EQ(rs.FramesPresented(), presented + 2);
  EXPECT_TRUE(Near(WindowPixel(32, 32, 64), 0, 0, 255));
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

// Drawn straight into the window: an unchanged frame is neither drawn nor
// swapped; a repaint draws it again (a swap leaves the window's buffer
// undefined); and the picture reads back right after a swap whether or not
// the window's buffer kept it.
TEST(GLPixels, FramesDrawnIntoTheWindowRepaintAndReadBack) {
  auto r = MakeGLRenderer(64, 64);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  rs.SetDrawToWindow(true);
  TempDir dir;
  ServeRedOverBlue(dir, "rb.png", 8);
  SpriteRegistry& registry = SpriteRegistry::Instance();
  SpriteComponent square;
  square.SetTexture("rb.png");
  square.modelView.m[0] = square.modelView.m[5] = 32.0f;
  std::vector<SpriteComponent*> layer{&square};
  registry.AddLayer(layer);
  r->Render();
  r->Render();
  ASSERT_TRUE(rs.DrewToWindow());
  EXPECT_TRUE(Near(WindowPixel(32, 24, 64), 255, 0, 0));
  const uint64_t presented = rs.FramesPresented(), reused = rs.FramesReused();
  for (int i = 0; i < 3; ++i) r->Render();
  EXPECT_EQ(rs.FramesPresented(), presented);
  EXPECT_EQ(rs.FramesReused(), reused + 3);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the window's picture lost
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  r->Repaint();
  r->Render();
  EXPECT_EQ(rs.FramesPresented(), presented + 1);
  EXPECT_EQ(rs.FramesReused(), reused + 3);  // drawn again, not reused
  EXPECT_TRUE(Near(WindowPixel(32, 24, 64), 255, 0, 0));

  for (const bool keeps : {true, false}) {
    rs.SetWindowKeepsPicture(keeps);
    if (!keeps) {  // a swap that leaves the buffer undefined: here, green
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    EXPECT_TRUE(Near(ReadPixel(rs, 32, 24), 255, 0, 0)) << keeps;
    EXPECT_TRUE(Near(ReadPixel(rs, 32, 40), 0, 0, 255)) << keeps;
    EXPECT_TRUE(Near(ReadPixel(rs, 2, 2), 0, 0, 0)) << keeps;
  }
  r->Render();  // the read-back changed nothing the window shows
  EXPECT_EQ(rs.FramesPresented(), presented + 1);
  registry.RemoveLayer(layer);
  registry.ReleaseTextures();
}

namespace {
// The whole window's framebuffer as RGBA rows, top row first.
std::vector<uint8_t> WindowPicture(int width, int height) {
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4), rgba(bottomUp.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<long>(row * static_cast<size_t>(height - 1 - y)), row,
                rgba.begin() + static_cast<long>(row * static_cast<size_t>(y)));
  return rgba;
}

int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return n;
}
}  // namespace

// A frame drawn offscreen (read back, and as copied to the window) has the
// very pixels of the same frame drawn straight into the window: magnified
// nearest-filtered texels whose boundaries fall on pixel centres, a mirrored
// sprite, a see-through picture drawn with its scissor cut, the grey effect
// pass, all in a game area shorter than the window (bars above and below).
TEST(GLPixels, FramesDrawnOffscreenHaveTheWindowsPixels) {
  auto r = MakeGLRenderer(256, 160);
  REQUIRE_GL(r);
  GLRenderSystem& rs = *r->renderSystem;
  // The window keeps its 256 x 160; the game area is 256 x 128 in the middle.
  Global::gameHeight = 128;
  r->FitToWindow();
  r->SetProjection(256.0f, 128.0f);
  rs.WriteScreenScale(1.0f);
  ASSERT_EQ(Global::backBufferHeight, 160u);
  TempDir dir;
  // Noise, and a see-through picture whose content is a 16 x 16 patch.
  std::vector<uint8_t> noise(16 * 16 * 4), patch(64 * 64 * 4, 0);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 97 + 31) % 251);
  for (int y = 24; y < 40; ++y)
    for (int x = 24; x < 40; ++x)
      for (int c = 0; c < 4; ++c)
        patch[static_cast<size_t>((y * 64 + x) * 4 + c)] = static_cast<uint8_t>(c == 3 ? 255 : x * 5 + y * 3 * c);
  stbi_write_png(dir.File("noise.png").c_str(), 16, 16, 4, noise.data(), 16 * 4);
  stbi_write_png(dir.File("patch.png").c_str(), 64, 64, 4, patch.data(), 64 * 4);
  PathResolver::Instance().SetDataRoot(dir.Path());
  Texture* texels = rs.LoadTexture("noise.png");
  Texture* seeThrough = rs.LoadTexture("patch.png");
  ASSERT_TRUE(texels && seeThrough);

  // Centres and sizes in pixels of the game area (its centre at 0, 0):
  // edges and texel boundaries on pixel centres, quarters and whole pixels.
  const float quads[][4] = {{-100.5f, 30.5f, 32, 32},  {-60.25f, 30.5f, 48, 24}, {-20.5f, 30.25f, 24, 40},
                            {20.0f, 34.5f, 64, 48},    {70.5f, 44.5f, 16, 40},   {100.75f, 20.5f, 40, 36},
                            {-90.5f, -20.5f, 56, 56},  {-30.5f, -30.0f, 40, 72}, {0.5f, 63.5f, 256, 2}};
  auto build = [&](FramePlan& plan, bool effect) {
    plan.Clear();
    if (effect) plan.AddMarker(CommandKind::BeginEffectTarget, Program::Sprite);
    for (const auto& q : quads) {
      SpriteInstance s = Quad(q[0], q[1], q[2], q[3]);
      s.flip = q[2] == 24 ? 1 : 0;
      plan.AddSprites(CommandKind::Sprites, texels, &s, 1);
    }
    SpriteInstance cut = Quad(40.5f, -30.5f, 232, 160);  // mostly see-through: drawn with a scissor
    plan.AddSprites(CommandKind::Sprites, seeThrough, &cut, 1);
    if (!effect) return;
    DrawCommand end;
    end.kind = CommandKind::EndEffectTarget;
    end.program = Program::Effect;
    end.value = 0.5f;
    plan.commands.push_back(end);
    SpriteInstance after = Quad(-100.5f, -50.5f, 48, 32);
    plan.AddSprites(CommandKind::AfterEffectSprites, texels, &after, 1);
  };
  FramePlan plan;
  for (const bool effect : {false, true}) {
    SCOPED_TRACE(effect ? "with the effect pass" : "without");
    build(plan, effect);
    rs.SetDrawToWindow(false);
    rs.Submit(plan);  // the pictures decode and learn their content
    rs.Submit(plan);
    std::vector<uint8_t> offscreen, direct;
    int w = 0, h = 0;
    ASSERT_TRUE(rs.ReadBackBuffer(offscreen, w, h));
    ASSERT_EQ(h, 160);
    rs.Present();
    const std::vector<uint8_t> copied = WindowPicture(w, h);
    rs.SetDrawToWindow(true);
    rs.Submit(plan);
    ASSERT_TRUE(rs.DrewToWindow());
    ASSERT_TRUE(rs.ReadBackBuffer(direct, w, h));
    EXPECT_EQ(DifferingPixels(offscreen, direct), 0);
    EXPECT_EQ(DifferingPixels(copied, direct), 0);
    // In place: the bars black, the thin quad on the game area's top row.
    auto at = [&](int x, int y) {
      const uint8_t* p = &direct[static_cast<size_t>(y * w + x) * 4];
      return Pixel{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(Near(at(128, 15), 0, 0, 0, 0));
    EXPECT_FALSE(Near(at(128, 16), 0, 0, 0, 0));
    EXPECT_TRUE(Near(at(128, 18), 0, 0, 0, 0));
    EXPECT_TRUE(Near(at(168, 150), 0, 0, 0, 0));  // under the cut picture, in the bar
    EXPECT_FALSE(Near(at(168, 110), 0, 0, 0, 0));  // its content
  }
  rs.ReleaseTexture(texels);
  rs.ReleaseTexture(seeThrough);
}

/*
 * Feeds hand-made sprites, tiles, particles and text to a FrameBuilder and checks the draw
 * commands it puts in a FramePlan, without making a renderer. The fixture holds the context,
 * builder, recorder and plan; Describe turns the commands into short strings, so that a test can
 * compare their whole order at once. Builds append to the plan, so a test clears it before
 * building again. The builder also reads and writes Global: a replayed frame sets the camera
 * there, and a used-up recording switches the playback state off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "render/FrameBuilder.h"
#include "render/FramePlan.h"
#include "render/FrameRecorder.h"
#include "render/Texture.h"

namespace {

// The matrix is row-major with its translation in elements 3, 7 and 11, so element 11 is the depth
// that sorting and the passes go by.
SpriteDraw At(float z, const Texture* t, float x = 0.0f) {
  SpriteDraw s;
  s.record.world[11] = z;
  s.record.world[3] = x;
  s.texture = t;
  return s;
}

// "S<texture id>x<count>", "T", "P<depth>", "E<amount>", "A<texture id>x<count>"...
std::vector<std::string> Describe(const FramePlan& plan) {
  std::vector<std::string> out;
  for (const DrawCommand& c : plan.commands) {
    // A command with no texture prints as id 0, which is how the replay test gets "R0x1".
    const std::string tex = std::to_string(c.texture ? c.texture->Id() : 0) + "x" + std::to_string(c.count);
    switch (c.kind) {
      case CommandKind::Sprites: out.push_back("S" + tex); break;
      case CommandKind::AfterEffectSprites: out.push_back("A" + tex); break;
      case CommandKind::ReplaySprites: out.push_back("R" + tex); break;
      case CommandKind::DebugSprites: out.push_back("D" + tex); break;
      case CommandKind::TileMaps: out.push_back("T"); break;
      case CommandKind::ParticlePass: {
        char buf[32];
        // %g drops trailing zeros, so the final pass reads "P0.0322" and not "P0.032200".
        std::snprintf(buf, sizeof buf, "P%g", c.value);
        out.push_back(buf);
        break;
      }
      case CommandKind::BeginEffectTarget: out.push_back("B"); break;
      // The amount is cut, not rounded, to three characters: 0.25 prints as "E0.2". A test that
      // needs the exact amount reads the command's value.
      case CommandKind::EndEffectTarget: out.push_back("E" + std::to_string(c.value).substr(0, 3)); break;
      case CommandKind::Tiles: out.push_back("tiles" + std::to_string(c.count)); break;
      case CommandKind::Particles: out.push_back("p" + tex); break;
      case CommandKind::Glyphs: out.push_back("g" + tex); break;
      // Kinds without a letter of their own still take a place in the list, such as the command
      // BuildFonts puts before its glyphs.
      default: out.push_back("?"); break;
    }
  }
  return out;
}

class FrameBuilderTest : public ::testing::Test {
 protected:
  // Globals outlive the fixture, and some tests move the camera or change the playback state, so
  // they are set afresh before each test.
  void SetUp() override {
    Global::gameWidth = 1280;
    Global::gameHeight = 720;
    Global::camMatrix = Matrix4();
    Global::playbackState = Global::PLAYBACK_OFF;
    builder.recorder = &recorder;
    ctx.view.halfW = 640.0f;  // a 1280 x 720 view around the origin
    ctx.view.halfH = 360.0f;
  }
  FrameContext ctx;
  Texture a{0, 1, 1}, b{0, 1, 1}, c{0, 1, 1};
  FrameBuilder builder;
  FrameRecorder recorder;
  FramePlan plan;
};

std::string Id(const Texture& t, int n) { return std::to_string(t.Id()) + "x" + std::to_string(n); }

TEST_F(FrameBuilderTest, TileMapsAndParticlePassesSlotInAtTheirDepths) {
  // A pass runs just before the first sprite that lies below its depth. The sprite at 0.06 is
  // above them all; the one at 0.04 brings the tiles and the four passes from 0.051 to 0.043, and
  // the one at 0.02 brings 0.028. The pass at 0.0322 is the exception: it is the final one and
  // follows the last sprite whatever the depths.
  builder.BuildLayers(plan, ctx, {{At(0.06f, &a), At(0.04f, &b), At(0.02f, &c)}});
  const std::vector<std::string> expected = {"S" + Id(a, 1), "T",      "P0.051", "P0.049",   "P0.045",
                                             "P0.043",      "S" + Id(b, 1), "P0.028", "S" + Id(c, 1), "P0.0322"};
  EXPECT_EQ(Describe(plan), expected);

  // Nothing below the tile depth: no tile pass; the final particles still come.
  plan.Clear();
  builder.BuildLayers(plan, ctx, {{At(0.5f, &a), At(0.06f, &a)}});
  EXPECT_EQ(Describe(plan), (std::vector<std::string>{"S" + Id(a, 2), "P0.0322"}));

  // The passes hold across layers: the second layer's low sprite triggers nothing new above it.
  plan.Clear();
  // The sprite at 0.01 uses up the passes down to 0.028, so the second layer's sprite at 0.5
  // brings none. The one at 0.001 brings the three that remain, and they split two sprites of the
  // same texture into two batches.
  builder.BuildLayers(plan, ctx, {{At(0.01f, &a)}, {At(0.5f, &b), At(0.001f, &b)}});
  const std::vector<std::string> twoLayers = {"T",      "P0.051", "P0.049", "P0.045", "P0.043", "P0.028",
                                              "S" + Id(a, 1), "S" + Id(b, 1), "P0.009", "P0.0065", "P0.0057",
                                              "S" + Id(b, 1), "P0.0322"};
  EXPECT_EQ(Describe(plan), twoLayers);
}

TEST_F(FrameBuilderTest, BatchesSplitAtCapacityAndTextureButNotAtHiddenSprites) {
  // A batch holds at most 500 sprites, so 600 with one texture make a full batch and one of 100.
  std::vector<SpriteDraw> many(600, At(0.5f, &a));
  builder.BuildLayers(plan, ctx, {many});
  ASSERT_EQ(plan.DrawCount(CommandKind::Sprites), 2u);
  EXPECT_EQ(plan.commands[0].count, 500u);
  EXPECT_EQ(plan.commands[1].count, 100u);

  // Invisible, nearly transparent and off-screen sprites of the same texture
  // split nothing; alpha 0.001 is still drawn.
  plan.Clear();
  // Sprites 0 and 4 are drawn and the three between them are dropped, yet the two still share one
  // batch. The limit for alpha lies between 0.0009 and 0.001, with 0.001 on the drawn side.
  std::vector<SpriteDraw> layer = {At(0.5f, &a), At(0.5f, &a), At(0.5f, &a), At(0.5f, &a), At(0.5f, &a)};
  layer[1].visible = false;
  layer[2].record.alpha = 0.0009f;
  layer[3].ownerActivity = 1;
  layer[4].record.alpha = 0.001f;
  builder.BuildLayers(plan, ctx, {layer});
  EXPECT_EQ(Describe(plan), (std::vector<std::string>{"S" + Id(a, 2), "P0.0322"}));

  // In the editor the activity state no longer hides anything.
  plan.Clear();
  // Only sprite 3, hidden by its owner's activity, comes back, which makes three; the invisible
  // and the nearly transparent one stay out.
  ctx.inEditor = true;
  builder.BuildLayers(plan, ctx, {layer});
  EXPECT_EQ(Describe(plan)[0], "S" + Id(a, 3));
  ctx.inEditor = false;

  // A texture change ends a batch.
  plan.Clear();
  builder.BuildLayers(plan, ctx, {{At(0.5f, &a), At(0.5f, &b), At(0.5f, &a)}});
  EXPECT_EQ(Describe(plan), (std::vector<std::string>{"S" + Id(a, 1), "S" + Id(b, 1), "S" + Id(a, 1), "P0.0322"}));
}

TEST_F(FrameBuilderTest, SortIsDepthDescendingThenTextureAndStable) {
  Texture early{0, 1, 1}, late{0, 1, 1};
  // The x values serve as labels for reading the order back. Depth 0.3 comes first even without a
  // texture; at 0.1 the later-made texture goes before the earlier one and no texture comes last.
  // Equal pairs keep their order, 2 before 6 and 1 before 4, which needs the stable sort.
  std::vector<SpriteDraw> layer = {At(0.1f, &early, 1), At(0.1f, &late, 2), At(0.3f, nullptr, 3),
                                   At(0.1f, &early, 4), At(0.1f, nullptr, 5), At(0.1f, &late, 6)};
  std::stable_sort(layer.begin(), layer.end(), [](const SpriteDraw& x, const SpriteDraw& y) {
    return FrameBuilder::SortsBefore(x.record.Depth(), x.texture, y.record.Depth(), y.texture);
  });
  std::vector<float> xs;
  for (const SpriteDraw& s : layer) xs.push_back(s.record.world[3]);
  EXPECT_EQ(xs, (std::vector<float>{3, 2, 6, 1, 4, 5}));
}

TEST_F(FrameBuilderTest, EffectPathDrawsIntoTargetThenAfterEffectSprites) {
  ctx.focusActive = true;
  SpriteDraw bg = At(0.5f, &a);
  bg.ownerTag = ObjectTag::Background;
  bg.record.tint[0] = 200;
  bg.record.tintAmount = 0.2f;
  SpriteDraw cursor = At(0.5f, &a);
  cursor.afterEffect = true;
  SpriteDraw hud = At(0.2f, &b);
  hud.afterEffect = true;
  // The background alone goes into the effect target. The target ends and the final particles
  // follow before the two after-effect sprites are drawn, so the effect does not touch them.
  builder.BuildLayers(plan, ctx, {{bg, cursor, hud}});
  EXPECT_EQ(Describe(plan),
            (std::vector<std::string>{"B", "S" + Id(a, 1), "E0.5", "P0.0322", "A" + Id(a, 1), "A" + Id(b, 1)}));
  // A command's first is an index into plan.sprites. Focus turns the tint black and adds 0.5 to
  // its amount, so 0.2 becomes 0.7.
  const SpriteInstance& drawn = plan.sprites[plan.commands[1].first];
  EXPECT_EQ(drawn.tint[0], 0.0f);
  EXPECT_FLOAT_EQ(drawn.tintAmount, 0.7f);
  EXPECT_EQ(bg.record.tint[0], 200.0f);  // only the record is darkened

  // The death sequence uses the global amount and no darkening.
  plan.Clear();
  ctx.focusActive = false;
  ctx.playerDead = true;
  ctx.effectAmount = 0.25f;
  builder.BuildLayers(plan, ctx, {{bg, cursor}});
  EXPECT_EQ(Describe(plan), (std::vector<std::string>{"B", "S" + Id(a, 1), "E0.2", "P0.0322", "A" + Id(a, 1)}));
  EXPECT_FLOAT_EQ(plan.commands[2].value, 0.25f);
  EXPECT_FLOAT_EQ(plan.sprites[plan.commands[1].first].tintAmount, 0.2f);

  // Without the effect the after-effect flag means nothing.
  plan.Clear();
  ctx.playerDead = false;
  // With no effect target to stay out of, the cursor joins the background's batch of the same
  // texture.
  builder.BuildLayers(plan, ctx, {{bg, cursor}});
  EXPECT_EQ(Describe(plan), (std::vector<std::string>{"S" + Id(a, 2), "P0.0322"}));
}

TEST_F(FrameBuilderTest, ActivityStatesAtTheViewBounds) {
  // The camera matrix holds the negated camera position, so this view spans x from -540 to 740 and
  // y from -360 to 360.
  Global::camMatrix.m[3] = -100.0f;  // camera at x = 100
  const ViewRect view = ViewRect::FromGlobals();
  auto sprite = [](float x, float y, float w, float h) {
    Matrix4 m;
    m.m[0] = w;
    m.m[5] = h;
    m.m[3] = x;
    m.m[7] = y;
    return m;
  };
  struct Case {
    Matrix4 world;
    int32_t current;
    int32_t expected;
  };
  // Far outside the view on purpose: only the z scale can give this one state 0.
  Matrix4 parallax = sprite(100000, 0, 10, 10);
  parallax.m[10] = 0.5f;
  // State 0 is in view, 1 is near and 2 is far. The result does not go above the current state, so
  // most cases start from 3 to leave room for any answer. For the edge case at 745, half the width
  // of 10 puts the left edge at 740, right on the view's edge, which does not count as in view; at
  // 744.9 it overlaps by 0.1.
  const Case cases[] = {
      {sprite(100, 0, 10, 10), 3, 0},
      {sprite(100 + 645, 0, 10, 10), 3, 1},             // left edge exactly on the view edge: strict, not in view
      {sprite(100 + 644.9f, 0, 10, 10), 3, 0},
      {sprite(100 + 1.5f * 1280, 0, 10, 10), 3, 1},    // 1.5 view widths to the right
      {sprite(100 + 4.0f * 1280, 0, 10, 10), 3, 2},    // 4 view widths
      {sprite(100 + 4.0f * 1280, 0, 10, 10), 1, 1},    // never raised
      {sprite(100 + 4.0f * 1280, 0, 10, 10), 0, 0},
      {sprite(100, 360 + 5 + 1, 10, 10), 3, 1},        // above the view
      {parallax, 3, 0},                                // a z scale other than 1 is always in view
      {sprite(100 - 640 - 5, 0, -10, 10), 3, 1},       // negative scale: the size is its magnitude
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(FrameBuilder::SpriteActivity(cases[i].world, cases[i].current, view), cases[i].expected) << "case " << i;
  }
  // At 1.5 view widths a sprite gets 1, but a debug rectangle gets 2 and takes no current state.
  EXPECT_EQ(FrameBuilder::DebugRectActivity(sprite(100 + 1.5f * 1280, 0, 10, 10), view), 2);
  EXPECT_EQ(FrameBuilder::DebugRectActivity(sprite(100, 0, 10, 10), view), 0);
}

TEST_F(FrameBuilderTest, RecordThreeFramesAndReplayThem) {
  ctx.playbackState = Global::PLAYBACK_RECORD;
  for (int f = 0; f < 3; ++f) {
    Global::camMatrix.m[3] = ctx.view.camX = static_cast<float>(-10 * f);
    // The frame must be opened before it is built, because the builder records its batches into
    // the newest open frame.
    recorder.OpenFrame(1.0f / 60.0f, Global::camMatrix.m[3], Global::camMatrix.m[7]);
    std::vector<SpriteDraw> layer(f + 1, At(0.5f, &a, static_cast<float>(f)));
    // The name lasts for one turn of the loop while the draws only point to it, so the recorder
    // has to keep its own text for the replay.
    const std::string name = "tex" + std::to_string(f);
    for (SpriteDraw& s : layer) s.textureName = &name;
    plan.Clear();
    builder.BuildFrame(plan, ctx, {layer}, {}, {}, {}, {});
  }
  ASSERT_EQ(recorder.Size(), 3u);
  EXPECT_EQ(recorder.Back().batches.at(0).textureName, "tex2");

  // The global state is set along with the context because the builder ends the replay by writing
  // the global one.
  Global::playbackState = ctx.playbackState = Global::PLAYBACK_REPLAY;
  std::vector<std::string> looked;
  builder.textureLookup = [&](const std::string& n) -> const Texture* {
    looked.push_back(n);
    return &b;
  };
  const std::vector<SpriteDraw> live = {At(0.5f, &c)};
  for (int f = 0; f < 3; ++f) {
    plan.Clear();
    // Each build uses up one recorded frame and draws it in place of the live sprite. Frame 2 has
    // three sprites at x = 2 and moves the camera to -20.
    builder.BuildFrame(plan, ctx, {live}, {}, {}, {}, {});
    ASSERT_EQ(plan.DrawCount(CommandKind::ReplaySprites), 1u) << f;
    EXPECT_EQ(plan.DrawCount(CommandKind::Sprites), 0u);
    EXPECT_EQ(plan.commands[0].count, static_cast<uint32_t>(f + 1));
    EXPECT_EQ(plan.sprites[plan.commands[0].first].world[3], static_cast<float>(f));
    EXPECT_EQ(Global::camMatrix.m[3], static_cast<float>(-10 * f));  // for the next frame's upload
    EXPECT_EQ(Global::playbackState, Global::PLAYBACK_REPLAY);
  }
  EXPECT_EQ(looked, (std::vector<std::string>{"tex0", "tex1", "tex2"}));
  // The used-up recording ends the replay; the frame after shows the live scene.
  plan.Clear();
  builder.BuildFrame(plan, ctx, {live}, {}, {}, {}, {});
  EXPECT_EQ(Global::playbackState, Global::PLAYBACK_OFF);
  // This frame draws neither scene: the context was gathered while the replay was still on, and
  // there is nothing left to replay.
  EXPECT_EQ(plan.DrawCount(CommandKind::ReplaySprites) + plan.DrawCount(CommandKind::Sprites), 0u);
  ctx.playbackState = Global::playbackState;  // as the next frame gathers it
  plan.Clear();
  builder.BuildFrame(plan, ctx, {live}, {}, {}, {}, {});
  EXPECT_EQ(plan.DrawCount(CommandKind::Sprites), 1u);
}

TEST_F(FrameBuilderTest, RecordingIsCappedOldestFirstAndEffectSpritesAreNotRecorded) {
  recorder.maxFrames = 2;
  // Frames with times 0, 1 and 2 go into room for two, so the one with time 0 is dropped and 1
  // becomes the oldest.
  for (int f = 0; f < 3; ++f) recorder.OpenFrame(static_cast<float>(f), 0, 0);
  ASSERT_EQ(recorder.Size(), 2u);
  EXPECT_EQ(recorder.Front().frameTime, 1.0f);

  ctx.playbackState = Global::PLAYBACK_RECORD;
  ctx.focusActive = true;
  SpriteDraw after = At(0.5f, &a);
  after.afterEffect = true;
  // Both sprites are drawn, but only the batch of the ordinary one reaches the recording.
  builder.BuildLayers(plan, ctx, {{At(0.5f, &b), after}});
  EXPECT_EQ(recorder.Back().batches.size(), 1u);
}

TEST_F(FrameBuilderTest, ReplayRunsTheTilePassAfterTheFirstLowBatch) {
  recorder.OpenFrame(0, 0, 0);
  SpriteInstance high, low;
  high.world[11] = 0.5f;
  low.world[11] = 0.01f;
  recorder.RecordBatch(&high, 1, "a", 0, 0);
  recorder.RecordBatch(&low, 1, "a", 0, 0);
  recorder.RecordBatch(&low, 1, "a", 0, 0);
  // Unlike the live path, which runs the tiles before the first low sprite, a replay runs them
  // after the first low batch, and only once. No texture lookup is set here, so the batches carry
  // no texture. Building also takes the frame out of the recorder.
  builder.BuildReplay(plan, ctx);
  EXPECT_EQ(Describe(plan), (std::vector<std::string>{"R0x1", "R0x1", "T", "R0x1"}));
  EXPECT_TRUE(recorder.Empty());
}

TEST_F(FrameBuilderTest, TilePassCullsCellsAroundTheCamera) {
  std::vector<uint32_t> map(100 * 10, 1);  // 100 columns, 10 rows, rows bottom first
  map[0] = 0;                              // an empty cell is skipped
  map[3] = 7;
  TileMapDraw draw;
  draw.texture = &a;
  draw.tileDim = Vector2D(64.9f, 64.0f);  // truncated to 64
  draw.columns = 100;
  draw.rows = 10;
  draw.texColumns = 4;
  draw.texRows = 2;
  draw.textureMap = &map;
  // The source captures draw by reference, so the later changes to its map and tile size reach the
  // next build without setting the source again.
  builder.tileMapSource = [&](std::vector<TileMapDraw>& out) { out.push_back(draw); };
  builder.BuildTileMaps(plan, ctx.view);
  // Columns 0..10 (< (640 + 32) / 64 = 10.5) and rows 0..5 (< 392 / 64 = 6.1) around the origin.
  ASSERT_EQ(plan.DrawCount(CommandKind::Tiles), 1u);
  // Eleven columns by seven rows make 77 cells, less the empty cell 0. Skipping it moves cell 3 to
  // place 2 in the list, and its map value 7 becomes atlas index 6, because 0 is kept for empty
  // cells.
  EXPECT_EQ(plan.tiles.size(), 11u * 7u - 1u);
  EXPECT_EQ(plan.tiles[2].atlasIndex, 6);
  EXPECT_EQ(plan.tiles[2].cellIndex, 3);
  EXPECT_EQ(plan.tileParams.at(0).tileWidth, 64.0f);
  EXPECT_EQ(plan.tileParams.at(0).texColumns, 4u);

  // A texture map shorter than the grid, and a zero tile size, never read past their end.
  std::vector<uint32_t> shortMap(5, 1);
  draw.textureMap = &shortMap;
  plan.Clear();
  builder.BuildTileMaps(plan, ctx.view);
  EXPECT_EQ(plan.tiles.size(), 5u);
  // A width of 0.5 is truncated to 0, which cannot divide the view into columns, so no tiles come
  // out.
  draw.tileDim = Vector2D(0.5f, 64.0f);
  plan.Clear();
  builder.BuildTileMaps(plan, ctx.view);
  EXPECT_EQ(plan.tiles.size(), 0u);
}

TEST_F(FrameBuilderTest, ParticleAndTextRunsGroupByTexture) {
  builder.particleSource = [&](float depth, std::vector<ParticleSystemDraw>& out) {
    // The builder hands its depth through unchanged, so comparing with the same constant is exact.
    if (depth != FrameBuilder::kFinalParticleDepth) return;
    auto sys = [](int layer, const Texture* t, bool part, size_t n) {
      ParticleSystemDraw d;
      d.layer = layer;
      d.texture = t;
      d.takesPart = part;
      d.records.resize(n);
      return d;
    };
    // A system that takes no part is left out and does not break a run: the two of 400 join across
    // one into 800 records. A batch holds 680 of them, which leaves 120.
    out.push_back(sys(0, &a, false, 9));   // no part: skipped
    out.push_back(sys(0, &a, true, 400));
    out.push_back(sys(0, &a, false, 9));
    out.push_back(sys(0, &a, true, 400));  // joins: 800 records, drawn as 680 + 120
    out.push_back(sys(0, &b, true, 1));
    out.push_back(sys(1, &b, true, 1));    // another layer starts another run
  };
  builder.BuildParticles(plan, FrameBuilder::kFinalParticleDepth);
  EXPECT_EQ(Describe(plan), (std::vector<std::string>{"P0.0322", "p" + Id(a, 680), "p" + Id(a, 120), "p" + Id(b, 1),
                                                      "p" + Id(b, 1)}));

  plan.Clear();
  builder.textSource = [&](std::vector<TextDraw>& out) {
    auto text = [](bool visible, const Texture* t, size_t n) {
      TextDraw d;
      d.visible = visible;
      d.atlas = t;
      d.glyphs.resize(n);
      return d;
    };
    out.push_back(text(false, &a, 3));
    out.push_back(text(true, &a, 2));
    out.push_back(text(false, &a, 3));
    out.push_back(text(true, &a, 4));
    out.push_back(text(true, &b, 600));
  };
  // Hidden texts do not split a run either, so 2 and 4 glyphs join into 6. A glyph batch holds
  // 585, so 600 become 585 and 15.
  builder.BuildFonts(plan);
  EXPECT_EQ(Describe(plan),
            (std::vector<std::string>{"?", "g" + Id(a, 6), "g" + Id(b, 585), "g" + Id(b, 15)}));
}

TEST_F(FrameBuilderTest, DebugSpritesUseTheFirstTextureAndOnlyWithDebugDrawing) {
  std::vector<DebugRectDraw> rects(3);
  rects[0].texture = &a;
  rects[1].texture = &b;
  rects[2].visible = false;
  builder.BuildFrame(plan, ctx, {}, rects, {}, {}, {});
  EXPECT_EQ(plan.DrawCount(CommandKind::DebugSprites), 0u);
  plan.Clear();
  ctx.drawDebug = true;
  ctx.focusActive = true;  // they go to the back buffer after the effect
  builder.BuildFrame(plan, ctx, {}, rects, {}, {}, {});
  const std::vector<std::string> d = Describe(plan);
  // Both visible rectangles go into one batch under the first one's texture, though the second
  // names another.
  const auto it = std::find(d.begin(), d.end(), "D" + Id(a, 2));
  ASSERT_NE(it, d.end());
  // If the effect's end were missing, the search would give the end of the list, which is not
  // before the debug batch, and the check would fail.
  EXPECT_LT(std::find(d.begin(), d.end(), "E0.5"), it);
}

}  // namespace

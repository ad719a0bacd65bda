/*
 * Checks how a tile map gets from JSON into the collision grid, and from there into debug shapes
 * and draw data. Tests build a prefab string, let PhysicsTestWorld make the object from it, then
 * read the component back; world.maps shows which maps were accepted. Stored maps run bottom row
 * first, so expected arrays list the rows in the opposite order to the prefab. The two load tests
 * go through TileMapColliderSystem instead, and need the data folder set and a renderer alive
 * before the call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/CleanupSystem.h"
#include "physics/TileMapComponent.h"
#include "platform/PathResolver.h"
#include "render/GLRenderSystem.h"
#include "render/TileMapDrawing.h"
#include "tests/physics/PhysicsTestWorld.h"
#include "tests/support/TestPaths.h"

namespace {

std::string List(const std::vector<unsigned>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "]";
}

// Neither list is checked against rows times columns, and tileDim is pasted in as raw JSON, so the
// same helper can build the faulty maps of the rejection test.
std::string MapPrefab(unsigned rows, unsigned columns, const std::vector<unsigned>& collision,
                      const std::vector<unsigned>& texture, const std::string& tileDim = "[64, 64]") {
  return R"({"Name": "TileMap", "Tag": "TileMap", "data": [{"ComponentName": "TileMapComponent", "CollisionMap": )" +
         List(collision) + R"(, "TextureMap": )" + List(texture) + R"(, "TileDim": )" + tileDim +
         R"(, "Column": )" + std::to_string(columns) + R"(, "Row": )" + std::to_string(rows) +
         R"(, "TexColumn": 2, "TexRow": 2, "Texture": "Resources/Tiles.png"}]})";
}

TileMapComponent* MapOf(GameObject* o) { return o->GetComponent<TileMapComponent>(); }

}  // namespace

TEST(TileMap, InitializeTurnsRowsBottomFirstAndMarksCellsUnderSlopes) {
  PhysicsTestWorld world;
  GameObject* o = world.Make(MapPrefab(2, 3, {0, 3, 0, 1, 0, 1}, {1, 2, 3, 4, 5, 6}));
  // Bottom first, the collision input reads 1 0 1, 0 3 0. The slope 3 sits at index 4; the empty
  // cell one row below, index 4 - 3 = 1, becomes 3 + 6 = 9.
  EXPECT_EQ(MapOf(o)->GetCollisionMap(), (std::vector<uint32_t>{1, 9, 1, 0, 3, 0}));
  EXPECT_EQ(MapOf(o)->GetTextureMap(), (std::vector<uint32_t>{4, 5, 6, 1, 2, 3}));  // flipped, never marked
  EXPECT_EQ(world.maps, std::vector<TileMapComponent*>{MapOf(o)});

  GameObject* keep = world.Make(MapPrefab(2, 3, {0, 3, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(MapOf(keep)->GetCollisionMap(), (std::vector<uint32_t>{1, 1, 1, 0, 3, 0}));  // a block stays a block

  // The same sum gives 6 + 6 = 12 at index 0, one row of two cells below index 2.
  GameObject* bottom = world.Make(MapPrefab(3, 2, {0, 0, 6, 0, 2, 8}, {0, 0, 0, 0, 0, 0}));
  // Top row 0 0, middle 6 0, bottom 2 8: the 6 overwrites the half block, the bottom 8 marks nothing.
  EXPECT_EQ(MapOf(bottom)->GetCollisionMap(), (std::vector<uint32_t>{12, 8, 6, 0, 0, 0}));
}

TEST(TileMap, CellArithmeticAndTileShapes) {
  PhysicsTestWorld world;
  std::vector<unsigned> zeros(50, 0);
  // The fraction of a tile size is dropped: 64.7 gives 64, where rounding would give 65.
  GameObject* o = world.Make(MapPrefab(5, 10, zeros, zeros, "[64.7, 64.2]"));
  const TileMapComponent& m = *MapOf(o);
  EXPECT_EQ(m.CellWidth(), 64.0f);
  EXPECT_EQ(m.CellHeight(), 64.0f);
  // Cell 0 is centred on the origin, so 32 is added before dividing by 64. (607, 287) gives column
  // 9 and row 4, hence 4 * 10 + 9 = 49, while x 640 gives column 10, past the end, hence -1. On
  // the low side -40 gives -0.125, which still counts as column 0; -100 gives about -1.06 and is
  // outside.
  const struct {
    Vector2D p;
    int32_t cell;
  } cases[] = {{{0, 0}, 0},    {{31.9f, 0}, 0},  {{32, 0}, 1},    {{640, 0}, -1}, {{-40, 0}, 0},
               {{-100, 0}, -1}, {{0, 32}, 10},   {{607, 287}, 49}, {{0, 288}, -1}, {{0, -40}, 0}};
  for (const auto& c : cases) EXPECT_EQ(m.CellIndex(c.p), c.cell) << c.p.x << ", " << c.p.y;
  // 13 is column 3 of row 1, so the centre is 3 * 64, 1 * 64.
  EXPECT_EQ(m.CellCenter(13), Vector2D(192, 64));

  // Both values are fractions of a cell's height: base is the surface height at the left edge,
  // rise the change on the way to the right edge. Code 8 starts at the top and ends halfway down.
  // Codes 9, 11 and 14 are 3, 5 and 8 plus 6, with the same rise and a base one cell higher, so
  // they continue the surface of the slope above them.
  const struct {
    uint32_t code;
    float base, rise;
  } shapes[] = {{0, 0, 0},   {1, 1, 0},      {2, 0.5f, 0},   {3, 0, 1},     {4, 0, 0.5f},  {5, 0.5f, 0.5f},
                {6, 1, -1},  {7, 0.5f, -0.5f}, {8, 1, -0.5f}, {9, 1, 1},     {11, 1.5f, 0.5f}, {14, 2, -0.5f},
                {99, 1, 0},  {20, 1, 1}};
  for (const auto& s : shapes) {
    EXPECT_EQ(TileShape(s.code).base, s.base) << s.code;
    EXPECT_EQ(TileShape(s.code).rise, s.rise) << s.code;
  }
}

TEST(TileMap, BadMapsAreReportedAndRejected) {
  const struct {
    const char* name;
    unsigned rows, columns;
    std::vector<unsigned> collision, texture;
    std::string tileDim;
    // Matched as a substring of a log line, so an entry may leave off the end of the message.
    const char* why;
  } cases[] = {
      {"short collision map", 2, 2, {1, 1, 1}, {1, 1, 1, 1}, "[64, 64]", "\"CollisionMap\" has 3 entries, expected 4"},
      {"long collision map", 2, 2, {1, 1, 1, 1, 1}, {1, 1, 1, 1}, "[64, 64]", "\"CollisionMap\" has 5"},
      {"short texture map", 2, 2, {1, 1, 1, 1}, {1}, "[64, 64]", "\"TextureMap\" has 1 entries, expected 4"},
      {"missing texture map", 1, 1, {1}, {}, "[64, 64]", "\"TextureMap\" has 0"},
      {"tile below one unit", 1, 1, {1}, {1}, "[0.5, 64]", "\"TileDim\""},
      {"missing tile size", 1, 1, {1}, {1}, "[]", "\"TileDim\""},
      {"negative tile size", 1, 1, {1}, {1}, "[64, -64]", "\"TileDim\""},
      {"no rows", 0, 3, {}, {}, "[64, 64]", "\"Row\" 0"},
      {"no columns", 3, 0, {}, {}, "[64, 64]", "\"Column\" 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsTestWorld world;
    // Must exist before Make, because the rejection is logged while the object is being made.
    CapturedLog log;
    GameObject* o = world.Make(MapPrefab(c.rows, c.columns, c.collision, c.texture, c.tileDim));
    EXPECT_FALSE(MapOf(o)->valid);
    EXPECT_TRUE(world.maps.empty());
    EXPECT_TRUE(log.Contains("rejected")) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_TRUE(log.Contains(c.why)) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_EQ(MapOf(o)->GetCollisionMap(), c.collision);  // left as read
    // The tile pass has nothing to read out of bounds.
    TileMapColliderSystem::Instance().Update(1.0f / 60.0f);
  }
}

TEST(TileMap, DebugOutlinesForBlocksAndTrianglesForSlopes) {
  PhysicsTestWorld world;
  // Top row 0 3 99, bottom row 1 2 1; the half block under the slope becomes 9.
  GameObject* o = world.Make(MapPrefab(2, 3, {0, 3, 99, 1, 2, 1}, {0, 0, 0, 0, 0, 0}));
  std::vector<DebugOutline> outlines;
  std::vector<DebugLine> lines;
  TileMapDrawing::BuildDebugShapes(*MapOf(o), outlines, lines);
  // Only the two cells of code 1, indices 0 and 2, give outlines; the second starts at 2 * 64 - 32
  // = 96.
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].left, -32.0f);
  EXPECT_EQ(outlines[0].bottom, -32.0f);
  EXPECT_EQ(outlines[0].right, 32.0f);
  EXPECT_EQ(outlines[0].top, 32.0f);
  EXPECT_EQ(outlines[1].left, 96.0f);
  // Three lines each for cells 1, 4 and 5, in cell order, which is why the one-way block's lines
  // start at index 6.
  ASSERT_EQ(lines.size(), 9u);
  // Cell 1 (code 9): base 1 rise 1, so the surface runs from the cell's top-left upwards.
  EXPECT_EQ(lines[0].x1, 32.0f);
  EXPECT_EQ(lines[0].y1, 32.0f);
  EXPECT_EQ(lines[0].x2, 96.0f);
  EXPECT_EQ(lines[0].y2, 96.0f);
  EXPECT_EQ(lines[2].x1, 96.0f);  // right edge down to the low end
  EXPECT_EQ(lines[2].y2, 32.0f);
  // The one-way block draws as its top edge.
  EXPECT_EQ(lines[6].y1, 96.0f);
  EXPECT_EQ(lines[6].y2, 96.0f);
  EXPECT_EQ(lines[6].x2, 160.0f);

  // A falling slope draws its left edge and its bottom.
  GameObject* down = world.Make(MapPrefab(1, 1, {6}, {0}));
  // Emptied so that indices 0 to 2 below can only belong to the second map.
  lines.clear();
  outlines.clear();
  TileMapDrawing::BuildDebugShapes(*MapOf(down), outlines, lines);
  ASSERT_EQ(lines.size(), 3u);
  // The single cell spans -32 to 32, and code 6 falls from its top left to its bottom right.
  EXPECT_EQ(lines[0].y1, 32.0f);
  EXPECT_EQ(lines[0].y2, -32.0f);
  EXPECT_EQ(lines[1].x1, lines[1].x2);
  EXPECT_EQ(lines[2].y1, -32.0f);
  EXPECT_EQ(lines[2].y2, -32.0f);
}

TEST(TileMap, LoadReplacesTheMapObjectAndItsDebugShapes) {
  PhysicsTestWorld world;
  GLRenderSystem renderer;  // no GL context: lists and hooks only
  UseDataFolder(FixturePath("physics"));
  TileMapColliderSystem& tiles = TileMapColliderSystem::Instance();

  // A stale outline: the count of 2 after loading holds only if the old list was dropped.
  renderer.outlines.push_back({1, 2, 3, 4});
  tiles.LoadTileMap("tilemap_small.json");
  GameObject* first = GameObjectFactory::Instance().FindByName("TileMap");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(world.maps.size(), 1u);
  EXPECT_EQ(renderer.outlines.size(), 2u);
  EXPECT_EQ(renderer.lines.size(), 9u);

  std::vector<TileMapDraw> draws;
  ASSERT_TRUE(renderer.builder.tileMapSource);
  renderer.builder.tileMapSource(draws);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].columns, 3u);
  // Compares addresses: the draw entry points at the component's own vector, so it must not be
  // used after that component is gone.
  EXPECT_EQ(draws[0].textureMap, &world.maps[0]->textureMap);

  tiles.LoadTileMap("tilemap_other.json");
  const auto& pending = CleanupSystem::Instance().pending;
  // The replaced object is queued for cleanup, not destroyed during the load.
  EXPECT_NE(std::find(pending.begin(), pending.end(), first), pending.end());
  EXPECT_EQ(renderer.outlines.size(), 1u);  // rebuilt from the new map only
  EXPECT_TRUE(renderer.lines.empty());
  // The queue is a singleton that outlives this test, and the next one expects exactly one pending
  // entry.
  CleanupSystem::Instance().Clear();
}

TEST(TileMap, LoadRejectsABadMapFile) {
  PhysicsTestWorld world;
  GLRenderSystem renderer;
  UseDataFolder(FixturePath("physics"));
  CapturedLog log;
  TileMapColliderSystem::Instance().LoadTileMap("tilemap_short.json");
  EXPECT_TRUE(log.Contains("rejected"));
  EXPECT_TRUE(world.maps.empty());
  EXPECT_TRUE(renderer.outlines.empty());
  EXPECT_EQ(CleanupSystem::Instance().pending.size(), 1u);  // the useless object goes
  CleanupSystem::Instance().Clear();

  TileMapColliderSystem::Instance().LoadTileMap("no_such_map.json");
  EXPECT_TRUE(log.Contains("no_such_map.json"));
  EXPECT_TRUE(world.maps.empty());
}

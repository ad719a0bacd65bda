#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics/TileMapComponent.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// Each shipped level as it loads: its ground runs on under the view at the
// level's end, and its trees stand on solid ground with room to fall to the
// right, no ledge through their crowns and no raft on its way through them.
class ShippedDressingTest : public ShippedLevelRun, public testing::WithParamInterface<const char*> {
 protected:
  const TileMapComponent* Map() const {
    for (GameObject* o : state->objects) {
      if (const auto* map = o ? o->GetComponent<TileMapComponent>() : nullptr) return map;
    }
    return nullptr;
  }
  static uint32_t CodeAt(const TileMapComponent& map, float x, float y) {
    const int32_t cell = map.CellIndex(Vector2D(x, y));
    return cell < 0 ? TILE_EMPTY : map.collisionMap[static_cast<size_t>(cell)];
  }
  static bool SolidColumn(const TileMapComponent& map, float x) {
    for (uint32_t row = 0; row < map.rows; ++row) {
      if (CodeAt(map, x, static_cast<float>(row) * map.CellHeight()) == TILE_BLOCK) return true;
    }
    return false;
  }
};

TEST_P(ShippedDressingTest, GroundReachesTheLevelsEndAndTreesStandClear) {
  Level(GetParam());
  const TileMapComponent* map = Map();
  ASSERT_NE(map, nullptr);
  // The view reaches its right limit, and once the arena is over it follows
  // her with none: ground under the whole view when she reaches the level's
  // end, and as far as the limit.
  float levelEnd = 0.0f;
  for (GameObject* o : state->objects) {
    if (o && o->name == "Checkpoint") levelEnd = std::max(levelEnd, o->GetPosition().x);
  }
  const float halfView = static_cast<float>(Global::gameWidth) / 2.0f;
  const bool arena = !CameraManager::Instance().events.empty();
  const float nearEnd = levelEnd + halfView + 100.0f;
  const float reach = arena ? nearEnd : std::min(Global::cameraMax.x, nearEnd);
  for (float x = reach - 2.0f * halfView; x <= reach; x += 32.0f) {
    ASSERT_TRUE(SolidColumn(*map, x)) << "no ground under x " << x << " in view at the level's end";
  }

  std::vector<Vector2D> rafts;
  for (GameObject* o : state->objects) {
    if (o && o->name == "MovingPlatform") rafts.push_back(o->GetPosition());
  }
  int trees = 0;
  for (GameObject* o : state->objects) {
    if (!o || o->name != "Tree") continue;
    ++trees;
    const Vector2D at = o->GetPosition();
    // A ridden raft goes right at its height: never through a crown.
    for (const Vector2D& raft : rafts) {
      if (raft.y > at.y + 200.0f && raft.y < at.y + 480.0f) {
        EXPECT_LT(at.x + 200.0f, raft.x - 160.0f) << "the raft from " << raft.x << " crosses the tree at " << at.x;
      }
    }
    for (float dx = -100.0f; dx <= 440.0f; dx += 20.0f) {
      EXPECT_EQ(CodeAt(*map, at.x + dx, at.y - 20.0f), TILE_BLOCK)
          << "the tree at " << at.x << " has no flat ground " << dx << " along";
      EXPECT_EQ(CodeAt(*map, at.x + dx, at.y + 40.0f), TILE_EMPTY)
          << "the tree at " << at.x << " stands against a ramp or hill " << dx << " along";
    }
    for (float dx = -200.0f; dx <= 200.0f; dx += 20.0f) {
      for (float dy = 200.0f; dy <= 480.0f; dy += 20.0f) {
        ASSERT_NE(CodeAt(*map, at.x + dx, at.y + dy), TILE_ONE_WAY)
            << "a ledge runs through the crown of the tree at " << at.x;
      }
    }
  }
  const bool forest = std::string(GetParam()).find("level1_") != std::string::npos;
  if (forest) {
    EXPECT_GE(trees, 2);
  } else {
    EXPECT_EQ(trees, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedDressingTest,
                         testing::Values("prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                         "prefab/level2_2.json", "prefab/level2_3.json", "prefab/level_boss.json"));

}  // namespace

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/ScoreManager.h"
#include "render/CameraBarrierEvent.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// Each shipped level played through its ambush arena with input only, as a
// player who sees the screen plays it: walking right, jumping where the
// ground ends, cutting upward through the nearest enemy on screen, until the
// arena's cinematic has smashed its walls and she walks out past them.
class ShippedArenaTest : public ShippedLevelRun, public testing::WithParamInterface<const char*> {};

TEST_P(ShippedArenaTest, WalkingJumpingAndSlashingClearsTheAmbushArena) {
  Level(GetParam());
  CameraManager& camera = CameraManager::Instance();
  ASSERT_EQ(camera.events.size(), 1u);
  const auto* arena = dynamic_cast<const CameraBarrierEvent*>(camera.events.front().get());
  ASSERT_NE(arena, nullptr);
  const float farWall = arena->max.x;
  const float floorY = PlayerAt().y;
  bool ambushed = false;
  int killsAtAmbush = 0;
  float lockedOffset = 0.0f;  // where she stood on screen when the ambush closed
  for (int step = 0; step < 6000 && !(camera.events.empty() && PlayerAt().x > farWall + 200.0f); ++step) {
    ASSERT_FALSE(Global::playerDead) << "she died at " << PlayerAt().x << "," << PlayerAt().y;
    if (camera.ambushLock && !ambushed) {
      ambushed = true;
      killsAtAmbush = ScoreManager::Instance().kills;
      lockedOffset = PlayerAt().x - camera.CameraX();
    }
    if (!camera.events.empty() && camera.events.front()->state == CameraEvent::CINEMATIC) {
      // The cinematic, a frame at a time: a picture as the tentacle smashes the walls.
      Frame();
      if (!camera.events.empty() && arena->countdown == 120) Shot(std::string(GetParam()).substr(7) + "_smash");
      continue;
    }
    PlayStep(floorY);
  }
  ASSERT_TRUE(ambushed) << "the ambush never closed; she is at " << PlayerAt().x;
  // The ambush holds the screen around her, not with her at its edge.
  EXPECT_LT(std::fabs(lockedOffset), Global::gameWidth / 4.0f);
  std::string left;
  for (GameObject* e : Enemies()) left += " " + e->name + "@" + std::to_string(static_cast<int>(e->GetPosition().x));
  EXPECT_TRUE(camera.events.empty()) << "the arena still holds: event state "
                                     << (camera.events.empty() ? -1 : static_cast<int>(camera.events.front()->state))
                                     << ", enemies left:" << left;
  EXPECT_TRUE(camera.inputEnabled);
  EXPECT_GT(PlayerAt().x, farWall) << "she never got out; she is at " << PlayerAt().x;
  EXPECT_GE(ScoreManager::Instance().kills - killsAtAmbush, 4) << "two waves of two";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedArenaTest,
                         testing::Values("prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                         "prefab/level2_2.json", "prefab/level2_3.json"));

}  // namespace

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
class ShippedArenaTest : public ShippedLevelRun, public testing::WithParamInterface<const char*> {
 protected:
  // On screen and open to a cut (not still under ground or in its shell).
  GameObject* NearestTarget() const {
    const CameraManager& camera = CameraManager::Instance();
    const float cx = camera.CameraX();
    const float cy = -Global::camMatrix.m[7];
    GameObject* nearest = nullptr;
    for (GameObject* e : Enemies()) {
      const Vector2D at = e->GetPosition();
      if (e->GetComponent<BaseStatComponent>()->invulnerable) continue;
      if (std::fabs(at.x - cx) > 600.0f || std::fabs(at.y - cy) > 330.0f) continue;
      if (!nearest || std::fabs(at.x - PlayerAt().x) < std::fabs(nearest->GetPosition().x - PlayerAt().x)) {
        nearest = e;
      }
    }
    return nearest;
  }
  // Eight frames of walking toward `vk`, jumping when she has not got on
  // (a step, a ledge or a pit's far edge in the way).
  void Walk(int vk) {
    const float from = PlayerAt().x;
    Key(vk, true);
    Frames(8);
    if (std::fabs(PlayerAt().x - from) < 4.0f || PlayerAt().y < lowest - 40.0f) {
      Key(kKeyW, true);
      Frames(6);
      Key(kKeyW, false);
      Frames(10);
    }
    Key(vk, false);
    Frame();
  }

  float lowest = 0.0f;  // the floor she walks on
};

TEST_P(ShippedArenaTest, WalkingJumpingAndSlashingClearsTheAmbushArena) {
  Level(GetParam());
  CameraManager& camera = CameraManager::Instance();
  ASSERT_EQ(camera.events.size(), 1u);
  const auto* arena = dynamic_cast<const CameraBarrierEvent*>(camera.events.front().get());
  ASSERT_NE(arena, nullptr);
  const float farWall = arena->max.x;
  lowest = PlayerAt().y;
  bool ambushed = false;
  int killsAtAmbush = 0;
  float lockedOffset = 0.0f;  // where she stood on screen when the ambush closed
  for (int step = 0; step < 3000 && !(camera.events.empty() && PlayerAt().x > farWall + 200.0f); ++step) {
    ASSERT_FALSE(Global::playerDead) << "she died at " << PlayerAt().x << "," << PlayerAt().y;
    if (camera.ambushLock && !ambushed) {
      ambushed = true;
      killsAtAmbush = ScoreManager::Instance().kills;
      lockedOffset = PlayerAt().x - camera.CameraX();
    }
    if (GameObject* target = NearestTarget(); target && camera.inputEnabled) {
      StrokeUpThrough(target);
      continue;
    }
    // Toward a guarded enemy of the wave, else on to the right.
    int vk = kKeyD;
    for (GameObject* e : Enemies()) {
      const float dx = e->GetPosition().x - PlayerAt().x;
      if (camera.ambushLock && std::fabs(dx) > 250.0f) vk = dx > 0.0f ? kKeyD : kKeyA;
    }
    Walk(vk);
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

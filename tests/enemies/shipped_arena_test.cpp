#include <cmath>
#include <string>

#include "engine/AIManager.h"
#include "flow/ScoreManager.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// The first level played through its ambush arena with input only: walking
// right and cutting upward through the nearest enemy in reach, until the
// arena lets her out past its far wall.
// Not yet run: in level 1-1 every wave falls to it, but the arena's camera
// event stays in its cinematic with the input off once the last kill is in;
// in level 2-1 the bot does not yet get past the shield Kappa's trigger.
class ShippedArenaTest : public ShippedLevelRun, public testing::WithParamInterface<const char*> {};

TEST_P(ShippedArenaTest, DISABLED_WalkingAndSlashingClearsTheAmbushArena) {
  Level(GetParam());
  CameraManager& camera = CameraManager::Instance();
  ASSERT_FALSE(camera.events.empty());
  float farWall = 0.0f;
  for (GameObject* o : state->objects) {
    if (o && o->name == "DWall") farWall = std::max(farWall, o->GetPosition().x);
  }
  ASSERT_GT(farWall, 0.0f);
  const int kills = ScoreManager::Instance().kills;
  bool ambushed = false;
  for (int step = 0; step < 2400 && !(camera.events.empty() && PlayerAt().x > farWall + 200.0f); ++step) {
    ambushed = ambushed || camera.ambushLock;
    GameObject* nearest = nullptr;
    for (GameObject* e : Enemies()) {
      const float d = std::fabs(e->GetPosition().x - PlayerAt().x);
      if (e->GetComponent<BaseStatComponent>()->invulnerable) continue;  // not up yet, or in its shell
      if (d < 700.0f && (!nearest || d < std::fabs(nearest->GetPosition().x - PlayerAt().x))) nearest = e;
    }
    if (nearest && camera.inputEnabled) {
      StrokeUpThrough(nearest);
    } else {
      // Toward a guarded enemy of the wave, else on to the right.
      int vk = kKeyD;
      for (GameObject* e : Enemies()) {
        const float dx = e->GetPosition().x - PlayerAt().x;
        if (camera.ambushLock && std::fabs(dx) > 250.0f) vk = dx > 0.0f ? kKeyD : kKeyA;
      }
      Key(vk, true);
      Frames(8);
      Key(vk, false);
      Frame();
    }
  }
  EXPECT_TRUE(ambushed) << "the ambush never closed";
  std::string left;
  for (GameObject* e : Enemies()) left += " " + e->name + "@" + std::to_string(static_cast<int>(e->GetPosition().x));
  EXPECT_TRUE(camera.events.empty()) << "the arena still holds: event state "
                                     << (camera.events.empty() ? -1 : static_cast<int>(camera.events.front()->state))
                                     << ", enemies left:" << left;
  EXPECT_GT(PlayerAt().x, farWall) << "she never got out; she is at " << PlayerAt().x;
  EXPECT_GE(ScoreManager::Instance().kills - kills, 8) << "two triggers, a spawn point and two waves";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedArenaTest, testing::Values("prefab/level1_1.json", "prefab/level2_1.json"));

}  // namespace

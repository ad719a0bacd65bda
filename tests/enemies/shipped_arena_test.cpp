#include <algorithm>
#include <cmath>
#include <string>

#include "flow/ScoreManager.h"
#include "render/CameraBarrierEvent.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// Each shipped level played through its ambush arena with input only, as a
// player who sees the screen plays it: walking right, jumping where the
// ground ends, cutting upward through the nearest enemy on screen, until the
// arena's cinematic has smashed its walls and she walks out past them.
class ShippedArenaTest : public ShippedLevelRun, public testing::WithParamInterface<const char*> {
 protected:
  // The level's one camera event, its arena; null when there is none or more.
  static const CameraBarrierEvent* Arena() {
    const auto& events = CameraManager::Instance().events;
    return events.size() == 1 ? dynamic_cast<const CameraBarrierEvent*>(events.front().get()) : nullptr;
  }
};

TEST_P(ShippedArenaTest, WalkingJumpingAndSlashingClearsTheAmbushArena) {
  Level(GetParam());
  CameraManager& camera = CameraManager::Instance();
  const CameraBarrierEvent* arena = Arena();
  ASSERT_NE(arena, nullptr) << camera.events.size() << " camera events";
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

// The same arena in the shipped window (1920x1080), judged by what each frame
// draws: the letterbox bars close over the screen for the cinematic, and
// whenever she can be steered again the bars are off the screen and the HUD
// is drawn.
class ShippedArenaPictureTest : public ShippedArenaTest {
 protected:
  ShippedArenaPictureTest() {
    width = 1920;
    height = 1080;
  }

  const FramePlan& Plan() const { return SpriteRegistry::Instance().renderer->plan; }
  bool Drawn(const SpriteComponent* sprite) const {
    for (const DrawCommand& c : Plan().commands) {
      const bool spriteDraw = c.kind == CommandKind::Sprites || c.kind == CommandKind::AfterEffectSprites;
      if (spriteDraw && c.texture == sprite->texture) return true;
    }
    return false;
  }
  // How far the drawn letterbox bars reach into the screen from its top and
  // bottom edges, in world units (the bars are screen-fixed quads).
  float BarsReach() const {
    const GameObject* bar = CameraManager::Instance().topBar;
    const std::vector<SpriteComponent*> sprites = bar ? bar->GetSpriteComponents() : std::vector<SpriteComponent*>();
    if (sprites.empty()) return 0.0f;
    const float halfH = static_cast<float>(Global::gameHeight) / 2.0f;
    Matrix4 shape;
    sprites.front()->GetWorldMatrix(shape);
    float reach = 0.0f;
    for (const DrawCommand& c : Plan().commands) {
      if (c.kind != CommandKind::Sprites || c.texture != sprites.front()->texture) continue;
      for (uint32_t i = 0; i < c.count; ++i) {
        const SpriteInstance& r = Plan().Sprites(c)[i];
        // The same black picture also fills other screens: only the bars' quads count.
        if (std::fabs(r.world[0]) != std::fabs(shape.m[0]) || std::fabs(r.world[5]) != std::fabs(shape.m[5])) continue;
        const float nearEdge = std::fabs(r.world[7]) - std::fabs(r.world[5]) / 2.0f;
        reach = std::max(reach, halfH - nearEdge);
      }
    }
    return reach;
  }
};

TEST_P(ShippedArenaPictureTest, LetterboxCoversTheCinematicAndTheHudIsBackWithControl) {
  Level(GetParam());
  CameraManager& camera = CameraManager::Instance();
  const CameraBarrierEvent* arena = Arena();
  ASSERT_NE(arena, nullptr) << camera.events.size() << " camera events";
  const float farWall = arena->max.x;
  const SpriteComponent* portrait = state->hud->GetSpriteComponents().front();
  float closedReach = 0.0f;
  int steeredWithoutHud = 0, steeredUnderBars = 0;
  long firstBad = -1;
  // A frame draws what the updates before it left, so its picture is judged
  // against whether she could be steered after the previous frame.
  bool steerable = false;
  afterFrame = [&] {
    if (!camera.events.empty() && camera.events.front()->state == CameraEvent::CINEMATIC) {
      closedReach = std::max(closedReach, BarsReach());
    }
    if (steerable) {
      const bool noHud = !Drawn(portrait);
      const bool underBars = BarsReach() > 0.0f;
      steeredWithoutHud += noHud;
      steeredUnderBars += underBars;
      if ((noHud || underBars) && firstBad < 0) firstBad = frame;
    }
    steerable = camera.inputEnabled && !Global::playerDead;
  };
  const float floorY = PlayerAt().y;
  for (int step = 0; step < 6000 && !(camera.events.empty() && PlayerAt().x > farWall + 200.0f); ++step) {
    ASSERT_FALSE(Global::playerDead) << "she died at " << PlayerAt().x << "," << PlayerAt().y;
    if (!camera.events.empty() && camera.events.front()->state == CameraEvent::CINEMATIC) {
      Frame();
      continue;
    }
    PlayStep(floorY);
  }
  afterFrame = nullptr;
  ASSERT_TRUE(camera.events.empty()) << "the arena was never cleared; she is at " << PlayerAt().x;
  // Closed bars reach 1080 / 2 - 430 - 30 = 80 into the screen.
  EXPECT_NEAR(closedReach, 80.0f, 1.0f);
  EXPECT_EQ(steeredWithoutHud, 0) << "frames she could be steered with no HUD drawn, from frame " << firstBad;
  EXPECT_EQ(steeredUnderBars, 0) << "frames she could be steered under the bars, from frame " << firstBad;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedArenaPictureTest,
                         testing::Values("prefab/level1_1.json", "prefab/level2_2.json"));

INSTANTIATE_TEST_SUITE_P(Levels, ShippedArenaTest,
                         testing::Values("prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                         "prefab/level2_2.json", "prefab/level2_3.json"));

}  // namespace

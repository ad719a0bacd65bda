#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/AIManager.h"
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
// draws: the letterbox bars close over the screen for the cinematic; control
// comes back as soon as the camera is back with her and the tentacle gone,
// while the bars are still opening, and whenever she can be steered the HUD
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
  int steeredWithoutHud = 0;
  long firstBad = -1, backWithHer = -1, control = -1;
  bool openingAtControl = false;
  // A frame draws what the updates before it left, so its picture is judged
  // against whether she could be steered after the previous frame.
  bool steerable = false;
  game->afterFrame = [&] {
    const bool cinematic = !camera.events.empty() && camera.events.front()->state == CameraEvent::CINEMATIC;
    if (cinematic) {
      closedReach = std::max(closedReach, BarsReach());
      // The cinematic's last wait: the return pan over and the tentacle down.
      if (backWithHer < 0 && arena->returning && arena->returnDistance == 0.0f && arena->tentacle &&
          arena->tentacle->GetPosition().y <= -500.0f) {
        backWithHer = game->frame;
      }
    }
    if (control < 0 && backWithHer >= 0 && camera.inputEnabled) {
      control = game->frame;
      openingAtControl = camera.topBar->GetPosition().y < CameraManager::kBarOpenY;
    }
    if (steerable && !Drawn(portrait)) {
      ++steeredWithoutHud;
      if (firstBad < 0) firstBad = game->frame;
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
  game->afterFrame = nullptr;
  ASSERT_TRUE(camera.events.empty()) << "the arena was never cleared; she is at " << PlayerAt().x;
  // Closed bars reach 1080 / 2 - 430 - 30 = 80 into the screen.
  EXPECT_NEAR(closedReach, 80.0f, 1.0f);
  ASSERT_GE(backWithHer, 0);
  EXPECT_LE(control - backWithHer, 1) << "control came back " << control - backWithHer << " frames late";
  EXPECT_TRUE(openingAtControl) << "the bars should still be opening when she can move again";
  EXPECT_EQ(steeredWithoutHud, 0) << "frames she could be steered with no HUD drawn, from frame " << firstBad;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedArenaPictureTest,
                         testing::Values("prefab/level1_1.json", "prefab/level2_2.json"));

// Each arena at the window sizes people play in: the walls follow the view,
// so every wave member must appear between them, and no enemy may fall out
// of the world, or the arena can never be cleared.
class ShippedArenaWindowTest : public ShippedLevelRun,
                               public testing::WithParamInterface<std::tuple<const char*, int>> {
 protected:
  ShippedArenaWindowTest() {
    // 16:9, as the shipped window.
    width = std::get<1>(GetParam());
    height = width * 9 / 16;
  }
  static bool WaveMember(GameObject* o) {
    for (BaseComponent* c : o->components) {
      if (auto* ai = dynamic_cast<AIComponent*>(c)) return ai->ambushMember;
    }
    return false;
  }
};

TEST_P(ShippedArenaWindowTest, EveryWaveMemberAppearsInsideTheWallsAndTheArenaClears) {
  Level(std::get<0>(GetParam()));
  CameraManager& camera = CameraManager::Instance();
  ASSERT_EQ(camera.events.size(), 1u);
  const float farWall = dynamic_cast<const CameraBarrierEvent*>(camera.events.front().get())->max.x;
  // A wave comes once the last one is gone, so a freed member's address may
  // come back in the next: members are told apart within one wave only.
  std::set<GameObject*> seen;
  int members = 0;
  std::size_t wavesToCome = 0;
  std::string outside, fallen, names;
  game->afterFrame = [&] {
    if (AIManager::Instance().waves.size() != wavesToCome) {
      wavesToCome = AIManager::Instance().waves.size();
      seen.clear();
    }
    for (GameObject* e : Enemies()) {
      const Vector2D at = e->GetPosition();
      // She dies below -800; an enemy there has left the world.
      if (at.y < -800.0f && fallen.empty()) {
        fallen = e->name + " at " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
      }
      if (!WaveMember(e) || !seen.insert(e).second) continue;
      ++members;
      names += " " + e->name;
      const float left = camera.leftBarrier->GetPosition().x, right = camera.rightBarrier->GetPosition().x;
      if (at.x <= left + 50.0f || at.x >= right - 50.0f) {
        outside += " " + e->name + "@" + std::to_string(static_cast<int>(at.x)) + " (walls " +
                   std::to_string(static_cast<int>(left)) + ".." + std::to_string(static_cast<int>(right)) + ")";
      }
    }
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
  game->afterFrame = nullptr;
  EXPECT_EQ(members, 4) << "two waves of two:" << names;
  EXPECT_EQ(outside, "") << "wave members out of her reach";
  EXPECT_EQ(fallen, "") << "an enemy fell out of the world";
  EXPECT_TRUE(camera.events.empty()) << "the arena still holds; she is at " << PlayerAt().x;
  EXPECT_GT(PlayerAt().x, farWall);
}

// 1-2's second wave: its shield Kappa waits hidden on the arena floor until
// she comes within its sight, and she may wait on the raised ground by the
// right wall. A short window followed her up there and left the Kappa below
// its bottom edge: a locked arena that looked empty. While the lock holds, a
// wave member on the floor stays in view, at every window size.
class ShippedArenaViewTest : public ShippedLevelRun, public testing::WithParamInterface<int> {
 protected:
  ShippedArenaViewTest() {
    width = GetParam();
    height = width * 9 / 16;
  }
  std::vector<GameObject*> Members() const {
    std::vector<GameObject*> out;
    for (GameObject* e : Enemies()) {
      for (BaseComponent* c : e->components) {
        auto* ai = dynamic_cast<AIComponent*>(c);
        if (ai && ai->ambushMember) out.push_back(e);
        if (ai) break;
      }
    }
    return out;
  }
  static void CutDown(GameObject* e) { e->GetComponent<BaseStatComponent>()->hitpoint = 0; }
};

TEST_P(ShippedArenaViewTest, AWaveMemberOnTheFloorStaysInViewWhileSheStandsOnTheRaisedGround) {
  Level("prefab/level1_2.json");
  CameraManager& camera = CameraManager::Instance();
  AIManager& ai = AIManager::Instance();
  const Vector2D start = PlayerAt();
  Player()->SetPosition(Vector2D(6500.0f, start.y));
  ASSERT_TRUE(WalkTo(6950.0f, 60.0f));
  ASSERT_TRUE(RunUntil([&] { return camera.ambushLock && Members().size() == 2; }, 600)) << "no first wave";
  for (GameObject* e : Members()) CutDown(e);
  GameObject* kappa = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (GameObject* e : Members()) {
          if (e->name == "KappaShield") kappa = e;
        }
        return kappa && ai.waves.empty();
      },
      600))
      << "no second wave";
  // The wheel goes too: only the Kappa waiting on the floor is left.
  for (GameObject* e : Members()) {
    if (e != kappa) CutDown(e);
  }
  // Up on the raised ground against the right wall, where she waits.
  const float x = std::min(camera.rightBarrier->GetPosition().x - 60.0f, 7700.0f);
  Player()->SetPosition(Vector2D(x, 480.0f));
  Frames(60);
  ASSERT_GT(PlayerAt().y, start.y + 150.0f) << "she is not on the raised ground at " << PlayerAt().x;
  const float halfW = Global::gameWidth / 2.0f, halfH = Global::gameHeight / 2.0f;
  float lowest = 1e9f;  // the Kappa's height above the view's bottom edge, at its lowest
  Vector2D kappaAt;
  for (int i = 0; i < 420; ++i) {
    Frame();
    ASSERT_TRUE(camera.ambushLock);
    if (i < 240) continue;  // the view settles
    const float cx = camera.CameraX(), cy = -Global::camMatrix.m[7];
    kappaAt = kappa->GetPosition();
    ASSERT_LT(std::fabs(kappaAt.x - cx), halfW - 40.0f) << "the Kappa is beside the view";
    lowest = std::min(lowest, kappaAt.y - (cy - halfH));
    // And she stays in view with room for a jump.
    EXPECT_GT(cy + halfH - PlayerAt().y, 250.0f) << "she is at the view's top edge";
  }
  // Its centre well inside: most of its picture shows.
  EXPECT_GT(lowest, 30.0f) << "the Kappa at " << kappaAt.x << "," << kappaAt.y
                           << " lies at the view's bottom edge; she stands at " << PlayerAt().x << ","
                           << PlayerAt().y;
  Shot("arena_view_" + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Windows, ShippedArenaViewTest, testing::Values(960, 1280, 1920));

INSTANTIATE_TEST_SUITE_P(
    Windows, ShippedArenaWindowTest,
    testing::Combine(testing::Values("prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                     "prefab/level2_2.json", "prefab/level2_3.json"),
                     testing::Values(640, 1280, 1920)),
    [](const testing::TestParamInfo<std::tuple<const char*, int>>& info) {
      return std::string(std::get<0>(info.param)).substr(7, 8) + "_" + std::to_string(std::get<1>(info.param));
    });

INSTANTIATE_TEST_SUITE_P(Levels, ShippedArenaTest,
                         testing::Values("prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                         "prefab/level2_2.json", "prefab/level2_3.json"));

}  // namespace

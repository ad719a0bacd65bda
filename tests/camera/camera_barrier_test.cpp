#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "engine/AIManager.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsManager.h"
#include "render/CameraBarrierEvent.h"
#include "render/ComplexSpriteComponent.h"
#include "tests/camera/CameraTestWorld.h"

namespace {

// arena.json: first event triggers once the camera x passes 1500, holds the
// camera in [1000, 3000] and waits for 2 kills ("Release" 2.9); the second
// triggers past 4000.5, holds in [3500, 6000] and waits for none.
class CameraBarrier : public CameraTestWorld {
 protected:
  void SetUp() override {
    CameraTestWorld::SetUp();
    TimerManager::Instance().lists.push_back(&timers);
    PhysicsManager::Instance().lists.push_back(&bodies);
  }
  void TearDown() override {
    CameraTestWorld::TearDown();
    auto& t = TimerManager::Instance().lists;
    t.erase(std::remove(t.begin(), t.end(), &timers), t.end());
    auto& p = PhysicsManager::Instance().lists;
    p.erase(std::remove(p.begin(), p.end(), &bodies), p.end());
  }

  // The level's arena objects, made before its barrier file is read.
  // The tentacle plays a looping "idle" and an emerge animation of
  // `emergeFrames` frames (none at all with 0).
  void MakeArena(int wallCount, bool withTentacle, int emergeFrames = 30) {
    for (int i = 0; i < wallCount; ++i) walls.push_back(MakeObject("DWall", 0.0f, 100.0f * i, 1));
    if (withTentacle) {
      tentacle = MakeObject("TentacleEmergeSmash", 0.0f, -1000.0f);
      tentacleSprite = new ComplexSpriteComponent();
      ComplexAnimation idle;
      idle.name = "idle";
      idle.loop = true;
      idle.frames.resize(4);
      tentacleSprite->animations.push_back(std::move(idle));
      if (emergeFrames > 0) {
        ComplexAnimation emerge;
        emerge.name = "TENTACLEEMERGE";
        emerge.frames.resize(static_cast<size_t>(emergeFrames));
        for (AnimationData& frame : emerge.frames) frame.fps = 2.0f;  // two frames of 1/60 s each
        tentacleSprite->animations.push_back(std::move(emerge));
      }
      tentacle->AddComponent(tentacleSprite);
      tentacleSprite->PlayAnimation("idle", true);
    }
    CameraManager::Instance().LoadBarriers("arena.json");
  }

  CameraBarrierEvent* Front() const {
    auto& events = CameraManager::Instance().events;
    return events.empty() ? nullptr : dynamic_cast<CameraBarrierEvent*>(events.front().get());
  }

  // Walks the player to x and lets the camera see it (the trigger tests last
  // frame's camera, so two frames).
  void WalkTo(float x) {
    player->SetPositionX(x);
    Frames(2);
  }

  // Runs frames until the front event has left the queue; false after `limit`.
  bool RunUntilFinished(size_t eventsLeft, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      // The renderer's animation tick, which the camera waits on for the smash,
      // then the camera's update.
      FrameStepper{.sprites = [&](float dt) {
                     if (!tentacleSprite) return;
                     tentacleSprite->Update(dt);
                     if (tentacleSprite->isPlaying && smashFrame < 0 &&
                         static_cast<int>(tentacleSprite->frameIndex) >= 20) {
                       smashFrame = i;
                       countdownAtFrame20 = Front() ? Front()->countdown : -1;
                     }
                     if (tentacleSprite->isPlaying && emergeFrame < 0) emergeFrame = i;
                   },
                   .states = [](float dt) { CameraManager::Instance().Update(dt); }}
          .Step(kDt);
      maxCameraX = std::max(maxCameraX, CameraX());
      if (CameraManager::Instance().events.size() == eventsLeft) return true;
    }
    return false;
  }

  TimerManager::TimerList timers;
  PhysicsManager::List bodies;
  std::vector<GameObject*> walls;
  GameObject* tentacle = nullptr;
  ComplexSpriteComponent* tentacleSprite = nullptr;
  int emergeFrame = -1;  // frames counted from the start of RunUntilFinished
  int smashFrame = -1;
  int countdownAtFrame20 = -1;
  float maxCameraX = 0.0f;
};

TEST_F(CameraBarrier, ArenaFromTriggerThroughKillsAndCinematicToRelease) {
  MakeArena(3, true);
  StartLevel(500.0f);
  CameraManager& cm = CameraManager::Instance();
  ASSERT_EQ(cm.events.size(), 2u);
  EXPECT_EQ(Front()->killsLeft, 2);  // 2.9 truncated
  EXPECT_EQ(Front()->trigger.x, -1500.0f);

  Frames(1);
  Front()->CountKill();  // before the trigger: not counted
  EXPECT_EQ(Front()->killsLeft, 2);

  WalkTo(1600.0f);
  ASSERT_EQ(Front()->state, CameraEvent::HOLDING);
  EXPECT_EQ(cm.minX, 1000.0f);
  EXPECT_EQ(cm.maxX, 3000.0f);
  EXPECT_EQ(CameraX(), 1640.0f);  // held inside the arena
  for (GameObject* wall : walls) EXPECT_EQ(wall->GetPosition().x, 3000.0f);

  // Two kills in one frame count twice.
  Front()->CountKill();
  Front()->CountKill();
  EXPECT_EQ(Front()->killsLeft, 0);
  Frames(1);
  ASSERT_EQ(Front()->state, CameraEvent::CINEMATIC);
  EXPECT_FALSE(cm.inputEnabled);
  EXPECT_EQ(cm.letterboxState, 1);
  EXPECT_TRUE(AIManager::Instance().paused);
  EXPECT_EQ(TimerManager::Instance().startIndex, 1u);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 1u);
  EXPECT_EQ(Front()->panDistance, 720.0f);  // to the right-most follow x, 2360

  Front()->CountKill();  // during the cinematic: not counted
  EXPECT_EQ(Front()->killsLeft, 0);

  ASSERT_TRUE(RunUntilFinished(1));
  EXPECT_NEAR(maxCameraX, 2360.0f, 1e-2f);
  // The tentacle comes up once the pan is over and smashes from its 20th frame.
  ASSERT_GE(emergeFrame, 0);
  EXPECT_GT(smashFrame, emergeFrame);
  EXPECT_EQ(countdownAtFrame20, 150);  // nothing smashed before the 20th frame
  EXPECT_EQ(tentacleSprite->playLabel, "TENTACLEEMERGE");
  EXPECT_LE(tentacle->GetPosition().y, -500.0f);
  for (GameObject* wall : walls) {
    EXPECT_EQ(wall->GetPosition().x, -999999.0f);
    EXPECT_LT(wall->GetSpriteComponents().front()->alpha, 0.0f);
  }
  EXPECT_TRUE(cm.inputEnabled);
  EXPECT_EQ(cm.minX, 0.0f);
  EXPECT_EQ(cm.maxX, std::numeric_limits<float>::max());
  EXPECT_NEAR(CameraX(), 1600.0f, 1e-2f);  // panned back to the player
  EXPECT_EQ(CameraY(), 340.0f);            // the smash shake ends where it began
  // The bars are still opening; once open the game below runs again.
  EXPECT_LT(cm.topBar->GetPosition().y, 510.0f);
  for (int i = 0; i < 200 && cm.letterboxState != 0; ++i) Frames(1);
  EXPECT_EQ(cm.letterboxState, 0);
  EXPECT_EQ(cm.topBar->GetPosition().y, 510.0f);
  EXPECT_FALSE(cm.cinematicActive);
  EXPECT_FALSE(AIManager::Instance().paused);
  EXPECT_EQ(TimerManager::Instance().startIndex, 0u);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);

  // No limits left: the camera follows anywhere right of W/2.
  WalkTo(200.0f);
  EXPECT_EQ(CameraX(), 640.0f);
  WalkTo(3900.0f);
  EXPECT_EQ(CameraX(), 3900.0f);

  // The last event triggers without moving the walls, and "Release" 0 goes
  // straight on to its cinematic.
  WalkTo(4700.0f);
  ASSERT_EQ(Front()->state, CameraEvent::HOLDING);
  EXPECT_EQ(cm.minX, 3500.0f);
  for (GameObject* wall : walls) EXPECT_EQ(wall->GetPosition().x, -999999.0f);
  Frames(1);
  EXPECT_EQ(Front()->state, CameraEvent::CINEMATIC);
  EXPECT_EQ(cm.letterboxState, 1);
}

TEST_F(CameraBarrier, ArenaWithoutTentacleOrWallsStillFinishes) {
  MakeArena(0, false);
  StartLevel(500.0f);
  CameraManager& cm = CameraManager::Instance();
  WalkTo(1600.0f);
  cm.ReleaseFrontBarrier();  // an ambush with the barrier flag ended
  EXPECT_EQ(Front()->killsLeft, 0);
  EXPECT_EQ(cm.xEase, 0.0f);
  ASSERT_TRUE(RunUntilFinished(1));
  EXPECT_TRUE(cm.inputEnabled);
  Frames(1);
  EXPECT_FALSE(AIManager::Instance().paused);
}

// The smash waits for the emerge animation's twentieth frame; a tentacle whose
// emerge animation ends sooner, or that has none, must not leave the game in
// the cinematic with the controls off for good.
class CameraBarrierEmerge : public CameraBarrier, public testing::WithParamInterface<int> {};

TEST_P(CameraBarrierEmerge, ShortOrMissingEmergeAnimationStillSmashesAndReleases) {
  MakeArena(2, true, GetParam());
  StartLevel(500.0f);
  CameraManager& cm = CameraManager::Instance();
  WalkTo(1600.0f);
  cm.ReleaseFrontBarrier();
  ASSERT_TRUE(RunUntilFinished(1));
  EXPECT_TRUE(cm.inputEnabled);
  for (GameObject* wall : walls) EXPECT_EQ(wall->GetPosition().x, -999999.0f);
  EXPECT_LE(tentacle->GetPosition().y, -500.0f);
}

INSTANTIATE_TEST_SUITE_P(EmergeFrames, CameraBarrierEmerge, testing::Values(8, 0));

TEST_F(CameraBarrier, OnlyTwelveWallsAreTaken) {
  testing::internal::CaptureStderr();
  MakeArena(14, true);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("only the first 12"), std::string::npos) << log;
  StartLevel(500.0f);
  WalkTo(1600.0f);
  ASSERT_EQ(Front()->state, CameraEvent::HOLDING);
  for (int i = 0; i < 14; ++i) {
    const float want = i < 6 ? 3000.0f : i < 12 ? 2975.0f : 0.0f;
    EXPECT_EQ(walls[i]->GetPosition().x, want) << "wall " << i;
  }
  CameraManager::Instance().ReleaseFrontBarrier();
  ASSERT_TRUE(RunUntilFinished(1));
  for (int i = 0; i < 14; ++i) EXPECT_EQ(walls[i]->GetPosition().x, i < 12 ? -999999.0f : 0.0f) << "wall " << i;
}

// An ambush can begin and end while the camera still lags short of the
// arena's trigger (she dashed into the ambush, or paused on that very frame).
// Its release then waits for the trigger without holding the camera: held to
// the arena, the camera would stop at its right-most x, 3000 - 640, which in
// arena_trigger_at_edge.json is the trigger itself, and the arena would stay
// shut for good.
TEST_F(CameraBarrier, ReleasedBeforeItsTriggerTheArenaOpensOnceTheCameraPassesIt) {
  CameraManager& cm = CameraManager::Instance();
  cm.LoadBarriers("arena_trigger_at_edge.json");
  StartLevel(500.0f);
  Frames(2);
  ASSERT_EQ(Front()->state, CameraEvent::WAITING);
  const float minX = cm.minX, maxX = cm.maxX;
  cm.ReleaseFrontBarrier();
  EXPECT_EQ(Front()->killsLeft, 0);
  EXPECT_EQ(cm.minX, minX);  // not held yet
  EXPECT_EQ(cm.maxX, maxX);
  WalkTo(2600.0f);
  EXPECT_TRUE(RunUntilFinished(0)) << "the camera stopped at " << maxCameraX;
  EXPECT_GT(maxCameraX, 2360.0f);
}

TEST_F(CameraBarrier, CheckpointRestartDropsOnlyPassedEvents) {
  MakeArena(1, true);
  CameraManager& cm = CameraManager::Instance();
  const struct {
    float x;
    size_t left;
  } cases[] = {{3000.0f, 2}, {3000.5f, 1}, {6000.0f, 1}, {6000.5f, 0}};
  for (const auto& c : cases) {
    cm.DropPassedEvents(c.x);
    EXPECT_EQ(cm.events.size(), c.left) << "checkpoint x " << c.x;
  }
  cm.LoadBarriers("arena.json");
  ASSERT_EQ(cm.events.size(), 2u);
  cm.Clear();
  EXPECT_TRUE(cm.events.empty());
}

TEST_F(CameraBarrier, BadBarrierFilesAreReportedAndSkipped) {
  const struct {
    const char* file;
    size_t queued;
    std::vector<std::string> reports;
  } cases[] = {
      {"missing.json", 0, {"'stream.IsGood()'", "Bad stream!!"}},
      {"not_an_object.json", 0, {"'stream.IsGood()'", "Bad stream!!"}},
      {"truncated.json", 0, {"'stream.IsGood()'", "Bad stream!!"}},
      {"barriers_not_array.json", 0, {"\"Barriers\" is not an array"}},
      {"bad_entries.json", 2,
       {"entry 1 needs \"Trigger\"", "entry 2 needs \"Trigger\"", "entry 3 needs \"Min\"", "entry 4 needs \"Max\"",
        "entry 5 needs \"Release\"", "entry 6 is not an object"}},
  };
  CameraManager& cm = CameraManager::Instance();
  for (const auto& c : cases) {
    cm.events.clear();
    testing::internal::CaptureStderr();
    cm.LoadBarriers(c.file);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cm.events.size(), c.queued) << c.file;
    for (const std::string& report : c.reports) EXPECT_NE(log.find(report), std::string::npos) << c.file << ": " << log;
  }
  // The good entries of the bad file keep their order and values.
  ASSERT_EQ(cm.events.size(), 2u);
  EXPECT_EQ(Front()->max.x, 3000.0f);
  EXPECT_EQ(dynamic_cast<CameraBarrierEvent*>(cm.events.back().get())->killsLeft, 3);
}

}  // namespace

/*
 * Drives a platform that carries the player along x, mostly by faking the touch that a collision
 * pass would deliver and reading velocity, label and rider position right after it. A touch on the
 * top side starts the ride and places the rider; the frame step then moves the front and back
 * parts along and stops the platform in slow time. The camera limit is shared by all tests through
 * CameraManager, so the fixture sets it before spawning and puts it back at the end.
 */
#include <gtest/gtest.h>

#include "engine/Logger.h"
#include "engine/TransformComponent.h"
#include "gameplay/MovingPlatformBehaviour.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/AABB.h"
#include "platform/PathResolver.h"
#include "platform/SystemDialogs.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "tests/levelobjects/LevelObjectTestWorld.h"
#include "tests/support/TestPaths.h"

namespace {

class MovingPlatformTest : public LevelObjectTestWorld {
 protected:
  void SetUp() override {
    LevelObjectTestWorld::SetUp();
    // Far enough out that the platform, which stops once it is more than 256 short of the limit,
    // is free to move in tests that do not set their own.
    CameraManager::Instance().maxX = 5000.0f;
    platform = Spawn("prefab/moving_platform.json");
    player = Spawn("prefab/player.json", {30, 40});
    behaviour = platform->GetComponent<MovingPlatformBehaviour>();
    Frame();  // joins the AI list
  }
  void TearDown() override {
    CameraManager::Instance().maxX = 0.0f;
    LevelObjectTestWorld::TearDown();
  }
  // The player touches the platform on the given side of its box.
  void Ride(uint8_t side = SIDE_TOP) {
    // The side stays set after the touch, since no collision pass runs to clear it; a later Touch
    // without Ride still reads it.
    platform->GetComponent<ColliderComponent>()->GetFirstAABB()->contactSides = side;
    Touch(platform, player);
  }
  std::string Label() const { return platform->GetComponent<ComplexSpriteComponent>()->GetPlayLabel(); }

  GameObject* platform = nullptr;
  GameObject* player = nullptr;
  MovingPlatformBehaviour* behaviour = nullptr;
};

TEST_F(MovingPlatformTest, StandingOnTopStartsIt) {
  Ride();
  EXPECT_EQ(Body(platform)->velocity.x, 150.0f);
  EXPECT_EQ(Body(platform)->velocity.y, 0.0f);
  EXPECT_EQ(Label(), "row");
  EXPECT_TRUE(player->GetComponent<PlayerMoveBehaviour>()->onPlatform);
  // Player x 30 less platform x 0.
  EXPECT_EQ(behaviour->riderOffset, 30.0f);
  // The rider stops meeting the tile map; her list itself is kept.
  auto* collider = player->GetComponent<ColliderComponent>();
  // Both entries of 2 drop out of the mask, the repeated one included, and only the 4 remains.
  EXPECT_EQ(collider->collideMask, 4u);
  EXPECT_EQ(collider->GetCollideWithVector(), (std::vector<uint32_t>{2, 4, 2}));
  EXPECT_EQ(player->GetPosition().x, 30.0f);
  EXPECT_EQ(player->GetPosition().y, 40.0f);
}

TEST_F(MovingPlatformTest, RiderKeepsHerOffsetUnlessSheWalks) {
  Ride();
  platform->SetPositionX(100.0f);
  // Ignored because her velocity is 0: she is put back at platform 100 + offset 30 = 130.
  player->SetPositionX(500.0f);  // landing again, standing still
  Ride();
  EXPECT_EQ(player->GetPosition().x, 130.0f);

  Body(player)->velocity.x = 20.0f;  // walking on it takes the offset anew
  player->SetPositionX(160.0f);
  Ride();
  // 160 - 100, taken from where she stands now, so she is not pulled back to 130.
  EXPECT_EQ(behaviour->riderOffset, 60.0f);
  EXPECT_EQ(player->GetPosition().x, 160.0f);
}

TEST_F(MovingPlatformTest, NearTheCameraLimit) {
  CameraManager::Instance().maxX = 1000.0f;
  platform->SetPositionX(700.0f);  // still moving: 700 <= 744
  // Her offset would be 250 and keep her at 950, but the limit of 1000 less 100 holds her at 900.
  player->SetPositionX(950.0f);
  Ride();
  EXPECT_EQ(Body(platform)->velocity.x, 150.0f);
  EXPECT_EQ(player->GetPosition().x, 900.0f);  // never beyond limit - 100

  // One past 1000 - 256 = 744, so the touch itself sets the velocity to 0; the label follows only
  // with the next frame.
  platform->SetPositionX(745.0f);
  Ride();
  EXPECT_EQ(Body(platform)->velocity.x, 0.0f);
  Frame();
  EXPECT_EQ(Label(), "idle");
  Ride();
  EXPECT_EQ(Label(), "idle");  // past the stop it does not row
}

TEST_F(MovingPlatformTest, SideTouchesAndBumpsDoNotCarry) {
  for (uint8_t side : {SIDE_LEFT, SIDE_RIGHT, SIDE_BOTTOM}) {
    Ride(side);
    EXPECT_EQ(Body(platform)->velocity.x, 0.0f);
    EXPECT_FALSE(player->GetComponent<PlayerMoveBehaviour>()->onPlatform);
    EXPECT_EQ(Label(), "idle");
  }
  Ride();
  GameObject* crate = Spawn("prefab/crate.json");
  // The contact side is still the top from the ride before, so it is the crate not being the
  // player that brings the platform to a halt.
  Touch(platform, crate);
  EXPECT_EQ(Body(platform)->velocity.x, 0.0f);
}

TEST_F(MovingPlatformTest, FocusModeStopsItAndPartsFollow) {
  Ride();
  platform->SetPosition(Vector2D(222.0f, 33.0f));
  Frame();
  EXPECT_EQ(Body(platform)->velocity.x, 150.0f);
  for (GameObject* part : {behaviour->frontPart, behaviour->backPart}) {
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetPosition().x, 222.0f);
    EXPECT_EQ(part->GetPosition().y, 33.0f);
  }
  EXPECT_FLOAT_EQ(behaviour->frontPart->GetComponent<TransformComponent>()->position.z, 0.5f);

  Global::slowDownTime = true;
  // No new touch is needed: the frame step itself sees the flag and stops a platform that was
  // under way.
  Frame();
  EXPECT_EQ(Body(platform)->velocity.x, 0.0f);
  EXPECT_EQ(Label(), "idle");
}

TEST_F(MovingPlatformTest, StandsStillWhileTheAIIsPaused) {
  EventDispatcher::Instance().Dispatch<bool>(false, 5);
  EXPECT_FALSE(Body(platform)->enabled);
  EventDispatcher::Instance().Dispatch<bool>(true, 5);
  EXPECT_TRUE(Body(platform)->enabled);

  // A destroyed platform no longer listens.
  GameObjectFactory::Instance().Destroy(platform);
  // Nothing is left to compare here; the test passes if the dispatch does not reach the destroyed
  // platform. The platform pointer must not be used after this.
  EventDispatcher::Instance().Dispatch<bool>(false, 5);
}

// A front part whose prefab holds a moving platform again would make itself
// without end: the second making is refused, with the chain in the report.
TEST_F(MovingPlatformTest, AFrontPartThatMakesThePlatformAgainIsRefused) {
  TempDir data;
  data.Write("prefab/moving_platform_front.json",
             R"({"Name": "Front", "data": [{"ComponentName": "TransformComponent"},
                                           {"ComponentName": "MovingPlatformBehaviour"}]})");
  // Holds no components, so the front part is the only one that can lead back to a platform.
  data.Write("prefab/moving_platform_back.json", R"({"Name": "Back", "data": []})");
  PathResolver::Instance().SetDataRoot(data.Path());
  std::string log;
  Logger::Instance().toDebugger = true;
  SetDebugOutputCapture([&log](const std::string& line) { log += line; });
  GameObject* front = Spawn("prefab/moving_platform_front.json");
  // The capture refers to the local log, so it has to be taken off before that string goes out of
  // scope.
  SetDebugOutputCapture(nullptr);
  ASSERT_NE(front, nullptr);
  EXPECT_NE(log.find("\"prefab/moving_platform_front.json\" is refused: it is being made already"), std::string::npos)
      << log;
  // Only the inner making is refused: the outer object is completed and simply has no front part.
  EXPECT_EQ(front->GetComponent<MovingPlatformBehaviour>()->frontPart, nullptr);
}

}  // namespace

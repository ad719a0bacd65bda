#include <gtest/gtest.h>

#include <cmath>

#include "tests/camera/CameraTestWorld.h"

namespace {

using CameraFollow = CameraTestWorld;

TEST_F(CameraFollow, LevelStartSetsUpCameraBarsAndState) {
  StartLevel(1000.0f);
  CameraManager& cm = CameraManager::Instance();
  ASSERT_EQ(cm.cameras.size(), 1u);
  EXPECT_EQ(cm.MainCamera()->target, player);
  float* x = nullptr;
  float* y = nullptr;
  cm.GetPositionCells(x, y);
  EXPECT_EQ(x, &Global::camMatrix.At(0, 3));
  EXPECT_EQ(y, &Global::camMatrix.At(1, 3));
  EXPECT_TRUE(cm.inputEnabled);
  EXPECT_EQ(cm.minX, 0.0f);
  EXPECT_EQ(cm.maxX, 8000.0f);
  ASSERT_NE(cm.topBar, nullptr);
  ASSERT_NE(cm.bottomBar, nullptr);
  ASSERT_NE(cm.leftBarrier, nullptr);
  ASSERT_NE(cm.rightBarrier, nullptr);
  EXPECT_EQ(cm.topBar->GetPosition().y, 510.0f);
  EXPECT_EQ(cm.bottomBar->GetPosition().y, -510.0f);
}

TEST_F(CameraFollow, FollowsTargetXInsideLimits) {
  StartLevel(1000.0f);
  struct Case {
    float minX, maxX, targetX, cameraX;
  };
  const Case cases[] = {
      {0, 8000, 1000, 1000},  // free
      {0, 8000, 100, 640},    // left edge of the view stays at minX
      {0, 8000, 7500, 7360},  // right edge stays at maxX
      {0, 8000, 7360, 7360},
      {0, 1000, 200, 360},    // level narrower than the screen: maxX - W/2 wins
      {0, 1000, 900, 360},
  };
  CameraManager& cm = CameraManager::Instance();
  for (const Case& c : cases) {
    cm.minX = c.minX;
    cm.maxX = c.maxX;
    player->SetPositionX(c.targetX);
    Frames(1);
    EXPECT_EQ(CameraX(), c.cameraX) << "limits [" << c.minX << ", " << c.maxX << "], target " << c.targetX;
  }
}

TEST_F(CameraFollow, WithoutCameraOrTargetNothingMoves) {
  Global::camMatrix.At(0, 3) = -123.0f;
  Frames(3);  // no level yet
  EXPECT_EQ(CameraX(), 123.0f);

  Global::camMatrix.At(1, 3) = -200.0f;
  CameraManager::Instance().InitLevel();  // no "Player" in the level
  CameraManager::Instance().letterboxState = 1;
  Frames(3);
  EXPECT_EQ(CameraX(), 123.0f);
  EXPECT_EQ(CameraY(), 200.0f);
  EXPECT_EQ(CameraManager::Instance().topBar->GetPosition().y, 510.0f);
}

TEST_F(CameraFollow, VerticalEaseClosesAFortiethPerFrameAndNeverDropsBelowFloor) {
  StartLevel(1000.0f);
  Frames(1);
  EXPECT_EQ(CameraY(), 340.0f);  // the level start's 200 is under the floor

  player->SetPositionY(400.0f);  // a jump
  Frames(1);
  EXPECT_FLOAT_EQ(CameraY(), 350.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(CameraY(), 359.75f);
  Frames(600);
  EXPECT_NEAR(CameraY(), 740.0f, 1e-3f);

  player->SetPositionY(-2000.0f);  // a deep fall
  float lowest = CameraY();
  for (int i = 0; i < 1200; ++i) {
    Frames(1);
    lowest = std::fmin(lowest, CameraY());
  }
  // It comes down as far as a whole step allows, never past the floor.
  EXPECT_GE(lowest, 340.0f);
  EXPECT_LT(CameraY(), 360.0f);
}

TEST_F(CameraFollow, AmbushHoldsTheCameraAndPlacesBarriersOutsideTheView) {
  StartLevel(2000.0f);
  CameraManager& cm = CameraManager::Instance();
  struct Case {
    float targetX, left, right;
  };
  const Case cases[] = {
      {2000, 2000 - 640 - 50, 2000 + 640 + 50},
      {100, -50, 1280 + 50},           // camera at the left limit
      {7900, 8000 - 1280 - 50, 8050},  // camera at the right limit
  };
  for (const Case& c : cases) {
    player->SetPositionX(c.targetX);
    Frames(1);
    cm.StartAmbush(false);
    EXPECT_TRUE(cm.ambushLock);
    EXPECT_EQ(cm.leftBarrier->GetPosition().x, c.left) << "target " << c.targetX;
    EXPECT_EQ(cm.rightBarrier->GetPosition().x, c.right) << "target " << c.targetX;
    cm.ambushLock = false;
  }

  player->SetPositionX(2000.0f);
  Frames(1);
  cm.StartAmbush(false);
  EXPECT_FLOAT_EQ(cm.shakeTime, 0.3f);
  player->SetPositionX(2500.0f);
  Frames(10);
  EXPECT_EQ(CameraX(), 2000.0f);

  int sighs = 0;
  cm.sighRequest = [&sighs] { ++sighs; };
  cm.EndAmbush();
  cm.sighRequest = nullptr;
  EXPECT_EQ(sighs, 1);
  EXPECT_FALSE(cm.ambushLock);
  EXPECT_EQ(cm.leftBarrier->GetPosition().x, -100000000.0f);
  EXPECT_EQ(cm.rightBarrier->GetPosition().x, -100000000.0f);
  EXPECT_EQ(cm.xEase, -500.0f);
  // Back to the player by a tenth of the way per frame, then glued to it again.
  Frames(1);
  EXPECT_FLOAT_EQ(CameraX(), 2050.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(CameraX(), 2095.0f);
  Frames(200);
  EXPECT_NEAR(CameraX(), 2500.0f, 1e-3f);
  player->SetPositionX(2600.0f);
  Frames(1);
  EXPECT_EQ(CameraX(), 2600.0f);
}

TEST_F(CameraFollow, EaseBackStopsAtALimit) {
  StartLevel(1000.0f);
  CameraManager& cm = CameraManager::Instance();
  Frames(1);
  cm.StartAmbush(false);
  player->SetPositionX(300.0f);  // walks left of the left limit's follow x
  Frames(5);
  cm.EndAmbush();
  EXPECT_EQ(cm.xEase, 1000.0f - 640.0f);
  Frames(100);
  EXPECT_EQ(CameraX(), 640.0f);
  EXPECT_NEAR(cm.xEase, 0.0f, 1e-4f);

  // An ease that would carry the view past the limit ends on it.
  cm.StartAmbush(false);
  player->SetPositionX(3000.0f);
  Frames(1);
  cm.EndAmbush();
  cm.xEase = 50000.0f;
  Frames(1);
  EXPECT_EQ(CameraX(), 640.0f);
  EXPECT_EQ(cm.xEase, 0.0f);
}

TEST_F(CameraFollow, ClearParksTheCameraAndForgetsTheLevel) {
  StartLevel(1000.0f);
  Frames(1);
  CameraManager& cm = CameraManager::Instance();
  cm.Clear();
  EXPECT_EQ(CameraX(), 640.0f);
  EXPECT_TRUE(cm.cameras.empty());
  EXPECT_TRUE(cm.events.empty());
  EXPECT_EQ(cm.topBar, nullptr);
  EXPECT_EQ(cm.leftBarrier, nullptr);
  player->SetPositionX(3000.0f);
  Frames(2);
  EXPECT_EQ(CameraX(), 640.0f);  // until the next level positions it
}

}  // namespace

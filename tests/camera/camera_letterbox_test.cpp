#include <gtest/gtest.h>

#include "engine/AIManager.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsManager.h"
#include "render/ParticleSystemManager.h"
#include "tests/camera/CameraTestWorld.h"

namespace {

class CameraLetterbox : public CameraTestWorld {
 protected:
  void SetUp() override {
    CameraTestWorld::SetUp();
    hud = MakeObject("HUD", 0.0f, 0.0f, 3);
    hudSprites = hud->GetSpriteComponents();
    hudSprites[2]->visible = false;  // already hidden by the game
    StartLevel(1000.0f);
  }

  float TopY() const { return CameraManager::Instance().topBar->GetPosition().y; }
  float BottomY() const { return CameraManager::Instance().bottomBar->GetPosition().y; }

  // Frames until the letterbox is idle again, or -1 after `limit` frames.
  int RunLetterbox(float dt, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Frames(1, dt);
      if (CameraManager::Instance().letterboxState == 0) return i;
    }
    return -1;
  }

  GameObject* hud = nullptr;
  std::vector<SpriteComponent*> hudSprites;
};

TEST_F(CameraLetterbox, ClosingScalesWithFrameTimeAndHidesTheHud) {
  CameraManager& cm = CameraManager::Instance();
  cm.letterboxState = 1;
  Frames(1);
  EXPECT_FLOAT_EQ(TopY(), 510.0f - 80.0f / 30.0f);  // (y - 430) / 60 x dt x 120
  EXPECT_FLOAT_EQ(BottomY(), -TopY());
  EXPECT_FALSE(hudSprites[0]->visible);
  EXPECT_FALSE(hudSprites[1]->visible);
  ASSERT_EQ(cm.hiddenHudSprites.size(), 2u);  // the one already hidden is not the camera's to show

  hudSprites[0]->visible = true;  // shown meanwhile: hidden again while closing
  Frames(1);
  EXPECT_FALSE(hudSprites[0]->visible);

  const int frames = RunLetterbox(kDt);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(TopY(), 430.0f);
  EXPECT_EQ(BottomY(), -430.0f);
  // Bars stay closed and the HUD hidden while idle.
  Frames(10);
  EXPECT_EQ(TopY(), 430.0f);
  EXPECT_FALSE(hudSprites[1]->visible);
}

TEST_F(CameraLetterbox, ClosingTakesAboutAsLongAtAnyFrameRate) {
  CameraManager& cm = CameraManager::Instance();
  cm.letterboxState = 1;
  Frames(1, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(TopY(), 510.0f - 80.0f / 15.0f);
  // The minimum step of 0.13 ends it in a bounded number of frames.
  const int frames = RunLetterbox(1.0f / 30.0f);
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 400);
}

TEST_F(CameraLetterbox, OpeningEndsTheCinematicAndUnfreezesTheGame) {
  CameraManager& cm = CameraManager::Instance();
  cm.letterboxState = 1;
  cm.cinematicActive = true;
  ASSERT_GT(RunLetterbox(kDt), 0);

  AIManager::Instance().Pause();
  TimerManager::Instance().startIndex = 3;
  ParticleSystemManager::Instance().startIndex = 2;
  PhysicsManager::Instance().SetStartIndex(4);
  cm.letterboxState = 2;
  Frames(1);
  EXPECT_FLOAT_EQ(TopY(), 430.0f + 80.0f / 30.0f);  // (510 - y) / 60 x dt x 120
  EXPECT_TRUE(cm.cinematicActive);
  EXPECT_EQ(TimerManager::Instance().startIndex, 3u);

  ASSERT_GT(RunLetterbox(kDt), 0);
  EXPECT_EQ(TopY(), 510.0f);
  EXPECT_EQ(BottomY(), -510.0f);
  EXPECT_FALSE(cm.cinematicActive);
  EXPECT_FALSE(AIManager::Instance().paused);
  EXPECT_EQ(TimerManager::Instance().startIndex, 0u);
  EXPECT_EQ(ParticleSystemManager::Instance().startIndex, 0u);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
  EXPECT_TRUE(hudSprites[0]->visible);
  EXPECT_TRUE(hudSprites[1]->visible);
  EXPECT_FALSE(hudSprites[2]->visible);
  EXPECT_TRUE(cm.hiddenHudSprites.empty());
}

// A level unloaded with the bars closed deletes the HUD; the next level's
// opening must not reach the deleted sprites.
TEST_F(CameraLetterbox, UnloadForgetsHiddenHudSprites) {
  CameraManager& cm = CameraManager::Instance();
  cm.letterboxState = 1;
  ASSERT_GT(RunLetterbox(kDt), 0);
  ASSERT_FALSE(cm.hiddenHudSprites.empty());

  GameObjectFactory::Instance().ClearTopObjects();  // the state's objects go first
  cm.Clear();
  EXPECT_TRUE(cm.hiddenHudSprites.empty());

  StartLevel(500.0f);
  MakeObject("HUD", 0.0f, 0.0f, 1);
  cm.letterboxState = 2;
  ASSERT_GT(RunLetterbox(kDt), 0);
  EXPECT_TRUE(cm.hiddenHudSprites.empty());
}

}  // namespace

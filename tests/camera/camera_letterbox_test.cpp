#include <gtest/gtest.h>

#include <cmath>
#include <string>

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


// The shipped bars on a 1920 x 1080 screen: open, nothing of them is on it;
// closed, two bands from the screen's edges inwards.
class ShippedLetterbox : public CameraTestWorld {
 protected:
  void SetUp() override {
    CameraTestWorld::SetUp();
    UseDataFolder(ShippedDataFolder());
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
    Global::gameWidth = 1920;
    Global::gameHeight = 1080;
    StartLevel(3000.0f);
  }
  struct Span {
    float left, right, bottom, top;
  };
  // Where a bar's picture lies on the screen (the bars do not move with the camera).
  static Span OnScreen(const GameObject* bar) {
    Matrix4 m;
    bar->GetSpriteComponents().front()->GetWorldMatrix(m);
    EXPECT_EQ(m.At(2, 2), 0.0f) << "a bar moves with the camera";
    const float hw = std::fabs(m.At(0, 0)) / 2.0f, hh = std::fabs(m.At(1, 1)) / 2.0f;
    return {m.At(0, 3) - hw, m.At(0, 3) + hw, m.At(1, 3) - hh, m.At(1, 3) + hh};
  }
};

TEST_F(ShippedLetterbox, OpenBarsAreOffTheScreenAndClosedOnesReachItsEdges) {
  CameraManager& cm = CameraManager::Instance();
  ASSERT_NE(cm.topBar, nullptr);
  ASSERT_NE(cm.bottomBar, nullptr);
  EXPECT_GE(OnScreen(cm.topBar).bottom, 540.0f);
  EXPECT_LE(OnScreen(cm.bottomBar).top, -540.0f);

  cm.letterboxState = 1;
  for (int i = 0; i < 1000 && cm.letterboxState != 0; ++i) Frames(1);
  ASSERT_EQ(cm.topBar->GetPosition().y, 430.0f);
  const Span top = OnScreen(cm.topBar), bottom = OnScreen(cm.bottomBar);
  EXPECT_LE(top.left, -960.0f);
  EXPECT_GE(top.right, 960.0f);
  EXPECT_NEAR(top.bottom, 460.0f, 1.0f);  // a band of 80 at the top
  EXPECT_GE(top.top, 600.0f);
  EXPECT_NEAR(bottom.top, -460.0f, 1.0f);
  EXPECT_LE(bottom.bottom, -600.0f);
  EXPECT_LE(bottom.left, -960.0f);
  EXPECT_GE(bottom.right, 960.0f);
}

}  // namespace

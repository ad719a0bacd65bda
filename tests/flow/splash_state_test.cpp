#include <cmath>

#include "engine/GameObject.h"
#include "flow/SplashState.h"
#include "platform/VirtualKeys.h"
#include "render/SpriteComponent.h"
#include "tests/flow/FlowTestWorld.h"

namespace {

// Quarter-second frames keep the sequence times exact.
constexpr float kDt = 0.25f;

class SplashStateTest : public FlowTestWorld {
 protected:
  SplashState* Splash() { return dynamic_cast<SplashState*>(StateManager::Instance().mainState); }
  static SpriteComponent* Logo(const char* name) {
    GameObject* object = GameObjectFactory::Instance().FindByName(name);
    return object ? object->GetComponent<SpriteComponent>() : nullptr;
  }
  float Time() const { return static_cast<float>(frames) * kDt; }
  // Frames until the splash screen has gone; the sequence time it went at.
  float RunToHandOver(float limit = 30.0f) {
    while (Splash() && Time() < limit) Frame(kDt);
    return Splash() ? -1.0f : Time();
  }
  void RunTo(float t) {
    while (Time() + kDt / 2 < t) Frame(kDt);
  }
};

TEST_F(SplashStateTest, LogosFollowTheTimelineAndTheMovieFollowsAtSeventeenSeconds) {
  Global::osCursorShown = true;
  Start("SplashState");
  SplashState* splash = Splash();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->levelPath, "prefab/level_splash.json");
  EXPECT_FALSE(Global::osCursorShown);
  ASSERT_NE(Logo("TalvernSplash"), nullptr);
  ASSERT_NE(Logo("TeamSplash"), nullptr);
  EXPECT_EQ(SpriteRegistry::Instance().LayerCount(), 1u);

  const struct {
    float at;
    int stage;
    // Alpha; a negative value: strictly between 0 and 1. The ease is cubic,
    // so a fade-in made in Init is at one eighth at half time.
    float first, second;
  } timeline[] = {{1.5f, 0, 0.125f, 0},  {3.0f, 0, 1, 0},   {4.75f, 0, 1, 0},  {6.5f, 1, -1, 0},
                  {8.0f, 2, 0, -1},  {9.5f, 2, 0, -1},  {11.0f, 2, 0, 1},  {12.75f, 2, 0, 1},
                  {14.5f, 3, 0, -1}, {16.75f, 3, 0, 0}};
  for (const auto& row : timeline) {
    RunTo(row.at);
    SCOPED_TRACE(testing::Message() << "at " << row.at << " s");
    ASSERT_EQ(Splash(), splash);
    EXPECT_FLOAT_EQ(splash->elapsed, row.at);
    EXPECT_EQ(splash->stage, row.stage);
    for (const auto& [alpha, want] : {std::pair{Logo("TalvernSplash")->alpha, row.first},
                                      std::pair{Logo("TeamSplash")->alpha, row.second}}) {
      if (want < 0) {
        EXPECT_GT(alpha, 0.0f);
        EXPECT_LT(alpha, 1.0f);
      } else {
        EXPECT_NEAR(alpha, want, 1e-5f);
      }
    }
  }
  RunTo(17.0f - kDt);
  EXPECT_EQ(RunToHandOver(), 17.0f);
  // What the sequence left in the services went before the movie.
  EXPECT_TRUE(TweenSystem::Instance().tweens.empty());
  EXPECT_TRUE(CleanupSystem::Instance().pending.empty());
  EXPECT_EQ(GameObjectFactory::Instance().FindByName("TalvernSplash"), nullptr);
}

// Escape or a left click, pressed before the update that reaches `at`.
TEST_F(SplashStateTest, SkipKeysShortenTheSequenceByStage) {
  const struct {
    const char* what;
    float at;
    bool escape, click;
    float handOver;
  } cases[] = {
      {"Escape at 2 s", 2.0f, true, false, 9.0f},  {"Escape at 6 s", 6.0f, true, false, 17.0f},
      {"click at 9 s", 9.0f, false, true, 9.0f},   {"click at 14 s", 14.0f, false, true, 14.0f},
      {"Escape at 9 s", 9.0f, true, false, 9.0f},  {"click at 2 s", 2.0f, false, true, 9.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frames = 0;
    Start("SplashState");
    RunTo(c.at - kDt);
    const int key = c.escape ? VK::ESCAPE : VK::LBUTTON;
    Press(key);
    Frame(kDt);
    // The press is used up whatever the stage.
    EXPECT_TRUE(Keys().latched[key]);
    Release(key);
    if (SplashState* splash = Splash(); splash && c.at < 5.0f) {
      EXPECT_EQ(splash->stage, 1);
      EXPECT_EQ(splash->elapsed, 10.0f);
      EXPECT_EQ(Logo("TalvernSplash")->alpha, 0.0f);
      EXPECT_TRUE(TweenSystem::Instance().tweens.empty());
      Frame(kDt);
      EXPECT_EQ(Logo("TalvernSplash")->alpha, 0.0f);
      EXPECT_EQ(Splash()->stage, 2);
    } else if (splash) {
      EXPECT_EQ(splash->stage, 1);  // nothing seen to happen
      EXPECT_GT(Logo("TalvernSplash")->alpha, 0.0f);
    }
    EXPECT_EQ(RunToHandOver(), c.handOver);
    StateManager::Instance().Shutdown();
  }
}

TEST_F(SplashStateTest, EscapeAndClickTogetherUseOnlyEscape) {
  Start("SplashState");
  RunTo(1.75f);
  Press(VK::ESCAPE);
  Press(VK::LBUTTON);
  Frame(kDt);
  EXPECT_EQ(Splash()->stage, 1);
  EXPECT_TRUE(Keys().latched[VK::ESCAPE]);
  // The click is still pending for whoever asks next.
  EXPECT_FALSE(Keys().latched[VK::LBUTTON]);
  EXPECT_TRUE(InputManager::Instance().IsKeyTriggered(VK::LBUTTON));
}

TEST_F(SplashStateTest, MissingLogosAreReportedAndTheSequenceStillEnds) {
  std::filesystem::remove(data.File("prefab/TeamSplash.json"));
  Start("SplashState");
  EXPECT_NE(ErrorText().find("TeamSplash"), std::string::npos);
  EXPECT_EQ(RunToHandOver(), 17.0f);
}

}  // namespace

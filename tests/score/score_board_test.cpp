#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/AudioManager.h"
#include "render/FTFontComponent.h"
#include "tests/score/ScoreTestWorld.h"

namespace {

constexpr unsigned char kSpace = 0x20;

class ScoreBoardTest : public ScoreTestWorld {
 protected:
  // The level has started and its doors have opened; the view centre is V.
  void PlayLevel() {
    StartLevel();
    RunStep(SCORE_DOORS_CLOSE);
    RunStep(SCORE_DOORS_OPEN);
    ASSERT_EQ(score.step, SCORE_IDLE);
    Global::camMatrix.At(0, 3) = -kView.x;
    Global::camMatrix.At(1, 3) = -kView.y;
    Sounds();
  }

  // One frame with the score sounds and the shakes it asked for.
  void BoardFrame(float dt = kDt) {
    CameraManager& camera = CameraManager::Instance();
    camera.shakeMagnitude = 0.0f;
    camera.shakeTime = 0.0f;
    Frame(dt);
    if (camera.shakeMagnitude > 0.0f) shakes.push_back({camera.shakeTime, camera.shakeMagnitude});
    for (const std::string& s : Sounds())
      if (s.find("/SCORE") != std::string::npos) sounds.push_back(s);
  }
  void RunBoardStep(int32_t step, float dt = kDt, int limit = 10000) {
    for (int i = 0; score.step == step && i < limit; ++i) BoardFrame(dt);
  }
  // Step 5 up to the continue prompt taking keys.
  void CountUntilReady(float dt = kDt) {
    for (int i = 0; !score.continueReady && i < 100000; ++i) BoardFrame(dt);
  }

  std::string Line(int i) const { return score.scoreLines[i]->text; }
  float LineX(int i) const { return score.scoreLines[i]->startX; }
  static float Alpha(const GameObject* object) { return Sprite(object)->alpha; }

  struct Shake {
    float seconds;
    float amount;
    bool operator==(const Shake& o) const { return seconds == o.seconds && amount == o.amount; }
  };
  const Vector2D kView{1000.0f, 200.0f};
  std::vector<Shake> shakes;
  std::vector<std::string> sounds;
};

const std::string kScroll = "Resources/Audio/SCORESCROLL.wav 0.4";
const std::string kStop = "Resources/Audio/SCORESTOP.wav 1";
const std::string kShakeSound = "Resources/Audio/SCORESHAKE.wav 0.8";

TEST_F(ScoreBoardTest, BoardRunsFromTheWonLevelToTheNextOne) {
  PlayLevel();
  score.kills = 3;
  score.pickups = 0;
  score.step = SCORE_WAIT_PLAYER;
  BoardFrame();
  EXPECT_EQ(score.step, SCORE_CLOSE_LEVEL);
  RunBoardStep(SCORE_CLOSE_LEVEL);
  ASSERT_EQ(score.step, SCORE_BOARD_IN);

  RunBoardStep(SCORE_BOARD_IN);
  ASSERT_EQ(score.step, SCORE_COUNT_UP);
  EXPECT_EQ(score.scoreBoard->GetPosition(), kView);
  EXPECT_EQ(score.killedLabel->GetPosition(), kView + Vector2D(-170, 70));
  EXPECT_EQ(score.timeLabel->GetPosition(), kView + Vector2D(170, 70));
  EXPECT_EQ(score.orbLabel->GetPosition(), kView + Vector2D(0, -95));
  EXPECT_EQ(score.continueButton->GetPosition(), kView + Vector2D(0, -240));
  EXPECT_EQ(score.scoreHeader->GetPosition(), kView + Vector2D(0, 225));
  EXPECT_GT(Alpha(score.scoreHeader), 0.0f);
  EXPECT_EQ(score.timeScore, static_cast<int32_t>(score.levelTime));
  EXPECT_GE(score.timeScore, 3);  // the doors at the level's start count too
  EXPECT_EQ(sounds, std::vector<std::string>{kScroll});

  // Kills count one a frame at 60 frames per second, growing left of the base.
  EXPECT_EQ(Alpha(score.timeLabel), 0.0f);
  BoardFrame();
  EXPECT_EQ(Line(1), "1");
  EXPECT_TRUE(score.scoreLines[1]->visible);
  EXPECT_EQ(LineX(1), kView.x - 188.0f);
  BoardFrame();
  BoardFrame();
  EXPECT_EQ(Line(1), "3");
  EXPECT_EQ(Alpha(score.timeLabel), 0.0f);

  CountUntilReady();
  EXPECT_EQ(Line(0), std::to_string(score.timeScore));
  EXPECT_EQ(Line(3), "0");
  EXPECT_EQ(Alpha(score.timeLabel), 1.0f);
  EXPECT_EQ(Alpha(score.orbLabel), 1.0f);
  EXPECT_NE(Alpha(score.continueButton), 0.0f);
  EXPECT_EQ(sounds, (std::vector<std::string>{kScroll, kStop, kStop, kShakeSound}));
  EXPECT_EQ(shakes, (std::vector<Shake>{{0.3f, 5.0f}, {0.3f, 5.0f}, {0.4f, 20.0f}, {0.2f, 5.0f}}));

  // A key held as the prompt becomes ready leaves the board in the next frame.
  InputManager::Instance().state->down['A'] = 1;
  BoardFrame();
  EXPECT_EQ(score.step, SCORE_BOARD_OUT);
  EXPECT_EQ(score.stepTime, 0.0f);

  // The board rolls up where it stood, not at the world's origin.
  BoardFrame();
  ASSERT_NE(score.scoreBoardOut, nullptr);
  EXPECT_EQ(score.scoreBoardOut->GetPosition(), kView);
  EXPECT_EQ(score.scoreBoard->GetPosition(), Vector2D(-1e11f, -1e10f));

  RunBoardStep(SCORE_BOARD_OUT);
  ASSERT_EQ(score.step, SCORE_OPEN_LEVEL);
  EXPECT_EQ(Line(0), "");
  EXPECT_EQ(Line(1), "");
  EXPECT_LT(Alpha(score.killedLabel), 0.1f);
  EXPECT_EQ(score.scoreBoard->GetPosition(), Vector2D(-1e11f, -1e10f));
  EXPECT_EQ(score.scoreBoardOut->GetPosition(), Vector2D(-1e11f, -1e10f));
  EXPECT_EQ(Find("LoadBack")->GetPosition(), Vector2D(0, 0));
  EXPECT_EQ(AudioManager::Instance().musicState, 2);  // fading out
  EXPECT_EQ(sounds.back(), kScroll);

  RunBoardStep(SCORE_OPEN_LEVEL);
  EXPECT_EQ(score.step, SCORE_NEXT_LEVEL);
  EXPECT_FALSE(AIManager::Instance().paused);
  EXPECT_TRUE(CameraManager::Instance().inputEnabled);
}

// In a smaller window the board and everything on it shrink about the view
// centre as the screen-fixed pictures do, and it rolls up at that size.
TEST_F(ScoreBoardTest, BoardIsSizedForTheWindow) {
  Global::gameWidth = 1280;
  Global::gameHeight = 720;
  const float s = 1280.0f / 1920.0f;
  PlayLevel();
  score.kills = 1234;
  score.step = SCORE_WAIT_PLAYER;
  RunBoardStep(SCORE_WAIT_PLAYER);
  RunBoardStep(SCORE_CLOSE_LEVEL);
  RunBoardStep(SCORE_BOARD_IN);
  ASSERT_EQ(score.step, SCORE_COUNT_UP);
  EXPECT_EQ(score.scoreBoard->GetScale(), Vector2D(s, s));
  EXPECT_EQ(score.killedLabel->GetPosition(), kView + Vector2D(-170, 70) * s);
  EXPECT_EQ(score.orbLabel->GetPosition(), kView + Vector2D(0, -95) * s);
  EXPECT_EQ(score.continueButton->GetPosition(), kView + Vector2D(0, -240) * s);
  EXPECT_EQ(score.scoreHeader->GetScale(), Vector2D(s, s));
  EXPECT_EQ(score.killedLabel->GetScale(), Vector2D(150, 160) * s);
  EXPECT_EQ(score.scoreLines[1]->scale, s);
  for (int i = 0; score.shownKills < 1234 && i < 5000; ++i) BoardFrame();
  EXPECT_FLOAT_EQ(LineX(1), kView.x - 188.0f * s - 60.0f * s);  // four digits

  score.SkipCountUp();
  CountUntilReady();
  InputManager::Instance().state->down['A'] = 1;
  BoardFrame();
  BoardFrame();
  ASSERT_NE(score.scoreBoardOut, nullptr);
  EXPECT_EQ(score.scoreBoardOut->GetPosition(), kView);
  EXPECT_EQ(score.scoreBoardOut->GetScale(), Vector2D(s, s));
}

// Whole counts per frame: 3 at 30 frames per second, 1 at 60; frames shorter
// than one count add up instead of counting nothing.
TEST_F(ScoreBoardTest, CountUpFollowsTheFrameTime) {
  const struct {
    float dt;
    std::vector<std::string> firstFrames;
    int framesTo1234;
  } cases[] = {
      {1.0f / 30.0f, {"3", "6", "9"}, 412},
      {1.0f / 60.0f, {"1", "2", "3"}, 1234},
      {1.0f / 240.0f, {"0", "0", "1"}, 2962},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    GameObjectFactory::Instance().ClearTopObjects();
    score.Reset();
    score.Init();
    score.killsLineBase = Vector2D(100.0f, 45.0f);
    score.kills = 1234;
    score.step = SCORE_COUNT_UP;
    std::vector<std::string> shown;
    int frames = 0;
    while (score.shownKills < 1234 && frames < 10000) {
      score.CountUpScores(c.dt);
      ++frames;
      if (shown.size() < 3) shown.push_back(score.shownKills == 0 ? "0" : Line(1));
      if (score.shownKills == 999) {
        EXPECT_EQ(LineX(1), 60.0f);
      }
    }
    EXPECT_EQ(shown, c.firstFrames);
    EXPECT_NEAR(frames, c.framesTo1234, 2);
    EXPECT_EQ(Line(1), "1234");
    EXPECT_EQ(LineX(1), 40.0f);  // four digits: 60 left of the base
  }
}

TEST_F(ScoreBoardTest, CountUpLineOfZeroAndAfterASkip) {
  score.Init();
  int32_t shown = 0;
  EXPECT_TRUE(score.CountUpLine(0, shown, 0, 3));  // done in its first frame
  EXPECT_EQ(Line(3), "0");
  EXPECT_TRUE(score.scoreLines[3]->visible);

  score.scoreLines[0]->SetText("77");
  shown = INT_MAX;
  EXPECT_TRUE(score.CountUpLine(5, shown, 1, 0));
  EXPECT_EQ(Line(0), "77");  // past its target: the text is left alone
}

// A skip during the pause after the kills shows everything at once and drops
// the remaining stop shakes; the closing pop and the prompt still come.
TEST_F(ScoreBoardTest, SkipShowsEveryValueAndKeepsOnlyTheClosingPop) {
  PlayLevel();
  score.kills = 12;
  score.pickups = 1234;
  score.step = SCORE_WAIT_PLAYER;
  RunBoardStep(SCORE_WAIT_PLAYER);
  RunBoardStep(SCORE_CLOSE_LEVEL);
  RunBoardStep(SCORE_BOARD_IN);
  for (int i = 0; score.shownKills < 12 || shakes.empty(); ++i) BoardFrame();
  ASSERT_EQ(sounds, (std::vector<std::string>{kScroll, kStop}));
  BoardFrame();

  score.countSkipped = true;
  score.SkipCountUp();
  for (int i : {0, 1, 3, 5, 8}) EXPECT_TRUE(score.scoreLines[i]->visible) << i;
  EXPECT_EQ(Line(0), std::to_string(score.timeScore));
  EXPECT_EQ(Line(1), "12");
  EXPECT_EQ(Line(3), "1234");
  EXPECT_EQ(LineX(3), kView.x - 15.0f - 60.0f);
  for (const GameObject* picture : {score.killedLabel, score.orbLabel, score.timeLabel, score.scoreHeader})
    EXPECT_EQ(Alpha(picture), 1.0f);

  sounds.clear();
  shakes.clear();
  int frames = 0;
  for (; !score.continueReady && frames < 1000; ++frames) BoardFrame();
  EXPECT_EQ(sounds, std::vector<std::string>{kShakeSound});
  // The pause the skip cut short had made its shake, which also stands for
  // the prompt's: only the closing shake is left.
  EXPECT_EQ(shakes, (std::vector<Shake>{{0.4f, 20.0f}}));
  EXPECT_EQ(Line(3), "1234");  // not counted again
  // Closing pop at 0.7 s, prompt a second later, ready 0.2 s after that.
  EXPECT_NEAR(frames * kDt, 0.7f + 1.0f + 0.2f, 0.1f);

  // Space while the prompt is ready, as the gameplay input step answers it.
  score.ToggleEnabled();
  EXPECT_FALSE(score.enabled);
  for (const FTFontComponent* line : score.scoreLines) {
    EXPECT_EQ(line->text, "");
    EXPECT_FALSE(line->visible);
  }
  EXPECT_EQ(score.shownKills, 0);
  EXPECT_FALSE(score.continueReady);
}

TEST_F(ScoreBoardTest, CountersStartAgainWithEachLevel) {
  score.kills = 7;
  score.pickups = 2;
  score.shownKills = 7;
  score.levelTime = 42.0f;
  score.timeScore = 42;
  score.enabled = false;
  score.Update(0.5f);  // the clock runs while the machine is off
  EXPECT_EQ(score.levelTime, 42.5f);
  EXPECT_EQ(score.step, SCORE_DOORS_CLOSE);

  score.Reset();
  EXPECT_EQ(score.kills, 0);
  EXPECT_EQ(score.pickups, 0);
  EXPECT_EQ(score.shownKills, 0);
  EXPECT_EQ(score.timeScore, 0);
  EXPECT_EQ(score.levelTime, 0.0f);
  EXPECT_TRUE(score.enabled);
  EXPECT_TRUE(score.scoreLines.empty());
}

// A scene without the board's pictures or doors reports what is missing and
// still goes from the won level to the next one.
class BareScoreBoardTest : public ScoreBoardTest {
  std::string DataFolder() const override { return "score/bare"; }
};

TEST_F(BareScoreBoardTest, MissingBoardFilesNeitherCrashNorHang) {
  testing::internal::CaptureStderr();
  score.Init();
  score.CreateDoors(false);
  score.kills = 2;
  score.step = SCORE_WAIT_PLAYER;
  InputManager::Instance().state->down[kSpace] = 1;
  int frames = 0;
  for (; score.step != SCORE_NEXT_LEVEL && frames < 2000; ++frames) Frame();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(score.step, SCORE_NEXT_LEVEL);
  EXPECT_LT(frames, 200);
  EXPECT_NE(log.find("prefab/ScoreBGImage.json"), std::string::npos) << log;
  EXPECT_NE(log.find("Player Revive"), std::string::npos) << log;
  EXPECT_TRUE(CameraManager::Instance().inputEnabled);
}


// The shipped board and its pictures, as a player sees them: the scroll
// unrolls long enough for the heading to fade in fully, everything stands
// in the world around the view centre (so the camera's shake moves it), the
// pops grow a label by a few percent, and nothing is left visible after.
class ShippedScoreBoardTest : public ScoreBoardTest {
  std::string DataFolder() const override { return "../../game"; }
};

TEST_F(ShippedScoreBoardTest, BoardUnrollsAroundTheViewAndLeavesNothingBehind) {
  StartLevel("prefab/player_revive.json");
  RunStep(SCORE_DOORS_CLOSE);
  RunStep(SCORE_DOORS_OPEN);
  Global::camMatrix.At(0, 3) = -kView.x;
  Global::camMatrix.At(1, 3) = -kView.y;
  score.kills = 2;
  score.step = SCORE_WAIT_PLAYER;
  RunBoardStep(SCORE_WAIT_PLAYER);
  RunBoardStep(SCORE_CLOSE_LEVEL);
  ASSERT_EQ(score.step, SCORE_BOARD_IN);
  int frames = 0;
  for (; score.step == SCORE_BOARD_IN && frames < 600; ++frames) BoardFrame();
  ASSERT_EQ(score.step, SCORE_COUNT_UP);
  EXPECT_GE(frames, 54);  // 0.9 s
  EXPECT_LT(frames, 120);
  EXPECT_GT(Alpha(score.scoreHeader), 0.99f);

  const auto world = [](const GameObject* object) {
    Matrix4 m;
    Sprite(object)->GetWorldMatrix(m);
    return m;
  };
  // The board holds the heading, the three labels and the prompt.
  const float boardHalfW = world(score.scoreBoard).At(0, 0) / 2.0f;
  const float boardHalfH = world(score.scoreBoard).At(1, 1) / 2.0f;
  EXPECT_GT(boardHalfW, 300.0f);
  EXPECT_GT(boardHalfH, 240.0f);
  EXPECT_LT(boardHalfW, 960.0f);
  EXPECT_LT(boardHalfH, 540.0f);
  for (const GameObject* picture :
       {score.scoreBoard, score.scoreHeader, score.killedLabel, score.timeLabel, score.orbLabel, score.continueButton}) {
    const Matrix4 m = world(picture);
    EXPECT_EQ(m.At(2, 2), 1.0f) << picture->name << " is not placed in the world";
    EXPECT_LE(std::fabs(m.At(0, 3) - kView.x) + m.At(0, 0) / 2.0f, boardHalfW) << picture->name;
    EXPECT_LE(std::fabs(m.At(1, 3) - kView.y) + m.At(1, 1) / 2.0f, boardHalfH) << picture->name;
  }

  const float restWidth = world(score.killedLabel).At(0, 0);
  EXPECT_GT(restWidth, 100.0f);
  float widest = restWidth;
  for (int i = 0; !score.continueReady && i < 10000; ++i) {
    BoardFrame();
    widest = std::max(widest, world(score.killedLabel).At(0, 0));
  }
  EXPECT_GT(widest, restWidth);
  EXPECT_LT(widest, restWidth * 1.15f);

  InputManager::Instance().state->down['A'] = 1;
  RunBoardStep(SCORE_COUNT_UP);
  InputManager::Instance().state->down['A'] = 0;
  RunBoardStep(SCORE_BOARD_OUT);
  ASSERT_EQ(score.step, SCORE_OPEN_LEVEL);
  for (const GameObject* picture :
       {score.scoreHeader, score.killedLabel, score.timeLabel, score.orbLabel, score.continueButton})
    EXPECT_EQ(Alpha(picture), 0.0f) << picture->name;
}

}  // namespace

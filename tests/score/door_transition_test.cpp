#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/score/ScoreTestWorld.h"

namespace {

using DoorTransitionTest = ScoreTestWorld;

const std::string kSlideClose = "Resources/Audio/DOORSLIDECLOSE.wav 0.4";
const std::string kShut = "Resources/Audio/DOORSHUT.wav 0.4";
const std::string kSlideOpen = "Resources/Audio/DOORSLIDEOPEN.wav 0.4";

// Slide shut, three bounces and a hold: 50 + 10 + 6 + 3 + 20 ticks, each
// phase ending in a frame of its own.
TEST_F(DoorTransitionTest, DoorsCloseInTheirFrameCountWithOneSoundPerPhase) {
  const struct {
    float dt;
    int frames;
  } cases[] = {{1.0f / 60.0f, 51 + 11 + 7 + 4 + 21}, {1.0f / 30.0f, 26 + 6 + 4 + 3 + 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    score.Reset();
    score.CreateDoors(true);
    Sounds();
    score.CloseDoors(c.dt, SCORE_BOARD_IN);
    EXPECT_EQ(X(score.doorLeft), -920.0f);  // tick 0: wide open
    EXPECT_EQ(X(score.doorRight), 920.0f);
    EXPECT_TRUE(Sprite(score.doorLeft)->visible);
    EXPECT_EQ(Sounds(), std::vector<std::string>{kSlideClose});

    int frames = 1;
    std::vector<std::string> sounds;
    float widestBounce = 0.0f;
    while (score.step == SCORE_DOORS_CLOSE && frames < 1000) {
      score.CloseDoors(c.dt, SCORE_BOARD_IN);
      ++frames;
      if (score.doorPhase >= 1) widestBounce = std::max(widestBounce, X(score.doorRight));
      for (const std::string& s : Sounds()) sounds.push_back(s);
      EXPECT_EQ(X(score.doorLeft), -X(score.doorRight));
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(score.step, SCORE_BOARD_IN);
    EXPECT_EQ(sounds, std::vector<std::string>{kShut});
    EXPECT_GT(widestBounce, 40.0f);
    EXPECT_LE(widestBounce, 50.0f);
    EXPECT_EQ(X(score.doorLeft), 0.0f);
    EXPECT_EQ(score.doorPhase, 0);
    EXPECT_EQ(score.doorTicks, 0);
    EXPECT_FALSE(score.soundPlayed);
  }
}

// Frames shorter than a tick still add up to ticks, so an uncapped frame rate
// closes the doors in about the same time instead of never.
TEST_F(DoorTransitionTest, FramesShorterThanATickStillCloseTheDoors) {
  for (float dt : {1.0f / 240.0f, 1.0f / 1000.0f}) {
    SCOPED_TRACE(dt);
    score.Reset();
    score.CreateDoors(true);
    int frames = 0;
    while (score.step == SCORE_DOORS_CLOSE && frames < 100000) {
      score.CloseDoors(dt, SCORE_DOORS_OPEN);
      ++frames;
    }
    EXPECT_EQ(score.step, SCORE_DOORS_OPEN);
    const float seconds = static_cast<float>(frames) * dt;
    EXPECT_GT(seconds, 89.0f / 62.5f - 0.01f);
    EXPECT_LT(seconds, 89.0f / 62.5f + 0.05f);
  }
}

TEST_F(DoorTransitionTest, CheckpointStartWaitsForTheReviveToPlayOut) {
  checkpoint = true;
  AudioManager& audio = AudioManager::Instance();
  if (!audio.IsMusicMuted()) audio.ToggleMusicMute();  // the level start's flip
  StartLevel();
  GameObject* loadFront = Find("LoadFront");
  EXPECT_EQ(X(loadFront), 0.0f);  // hides the new level until the doors are shut
  EXPECT_FALSE(Animated(player)->visible);
  EXPECT_TRUE(AIManager::Instance().paused);
  EXPECT_EQ(TimerManager::Instance().startIndex, 1u);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 1u);
  EXPECT_EQ(ParticleSystemManager::Instance().startIndex, 1u);

  EXPECT_EQ(RunStep(SCORE_DOORS_CLOSE), 94);
  EXPECT_EQ(X(loadFront), -1e11f);  // out of sight once the doors are shut
  Sounds();

  // Slide open: slowly at first, then 1500 per second; no walk-in with a checkpoint.
  Frame();
  const float firstStep = X(score.doorRight);
  EXPECT_NEAR(firstStep, 0.01f * 25.0f, 1e-3f);
  EXPECT_EQ(Sounds(), std::vector<std::string>{kSlideOpen});
  while (X(score.doorLeft) > -960.0f) Frame();
  EXPECT_EQ(X(score.doorRight), 960.0f);
  EXPECT_EQ(reviveCalls, 0);
  EXPECT_EQ(score.step, SCORE_DOORS_OPEN);  // ends only in the next call

  Frame();  // fully open: the revive starts
  EXPECT_EQ(reviveCalls, 1);
  EXPECT_EQ(Animated(revive)->GetCurrentAnimationName(), "revive");
  int waited = 0;
  while (score.step == SCORE_DOORS_OPEN && waited < 1000) {
    EXPECT_FALSE(CameraManager::Instance().inputEnabled);
    EXPECT_TRUE(AIManager::Instance().paused);
    Frame();
    ++waited;
  }
  EXPECT_EQ(reviveCalls, 1);  // "revive" is playing: not started again
  EXPECT_GE(waited, 17);      // three frame steps of 0.1 s
  EXPECT_LE(waited, 20);
  EXPECT_EQ(score.step, SCORE_IDLE);
  EXPECT_TRUE(CameraManager::Instance().inputEnabled);
  EXPECT_FALSE(AIManager::Instance().paused);
  EXPECT_EQ(TimerManager::Instance().startIndex, 0u);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
  EXPECT_EQ(ParticleSystemManager::Instance().startIndex, 0u);
  EXPECT_FALSE(audio.IsMusicMuted() && audio.musicGroup);  // unmuted where there is a group
  std::vector<std::string> music;
  for (const std::string& line : FrameTrace::Instance().Take())
    if (line.rfind("music ", 0) == 0) music.push_back(line);
  if (audio.musicGroup) {
    EXPECT_EQ(music, std::vector<std::string>{"music Resources/Audio/UnfazedByCalamity.ogg 0.4"});
  }
}

TEST_F(DoorTransitionTest, StartWithoutCheckpointWalksInPastTheMiddle) {
  StartLevel();
  RunStep(SCORE_DOORS_CLOSE);
  int framesBeforeWalk = 0;
  while (reviveCalls == 0 && score.step == SCORE_DOORS_OPEN) {
    EXPECT_EQ(PhysicsManager::Instance().startIndex, 1u);
    Frame();
    ++framesBeforeWalk;
  }
  ASSERT_EQ(reviveCalls, 1);
  EXPECT_LT(X(score.doorLeft), -600.0f);
  // Physics and timers move for the walk; the AI and the controls stay off.
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
  EXPECT_EQ(TimerManager::Instance().startIndex, 0u);
  EXPECT_TRUE(AIManager::Instance().paused);
  EXPECT_FALSE(CameraManager::Instance().inputEnabled);

  const int callsAtWalk = reviveCalls;
  int frames = 0;
  while (score.step == SCORE_DOORS_OPEN && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_GT(reviveCalls, callsAtWalk);  // repeated every frame past -600
  EXPECT_EQ(score.step, SCORE_IDLE);
  EXPECT_TRUE(CameraManager::Instance().inputEnabled);
  EXPECT_FALSE(AIManager::Instance().paused);
}

// A revive object that cannot be waited for is reported and the doors finish
// as if it had played out.
TEST_F(DoorTransitionTest, ReviveWithoutAPlayableAnimationStillFinishes) {
  const struct {
    const char* prefab;
    bool checkpoint;
    bool reported;
  } cases[] = {
      {"prefab/revive_plain.json", false, true},      // no animated sprite at all
      {"prefab/revive_plain.json", true, true},
      {"prefab/revive_unlabelled.json", false, true},  // no current animation
      {"prefab/revive_unlabelled.json", true, false},  // the revive gives it one
      {"prefab/revive_looping.json", false, true},     // never reaches an end
      {"prefab/revive_looping.json", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.prefab) + (c.checkpoint ? " with checkpoint" : ""));
    GameObjectFactory::Instance().ClearTopObjects();
    score.Reset();
    checkpoint = c.checkpoint;
    StartLevel(c.prefab);
    testing::internal::CaptureStderr();
    int frames = 0;
    while (score.step != SCORE_IDLE && frames < 2000) {
      Frame();
      ++frames;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(score.step, SCORE_IDLE);
    EXPECT_LT(frames, 200);
    EXPECT_TRUE(CameraManager::Instance().inputEnabled);
    const size_t first = log.find("the doors do not wait");
    EXPECT_EQ(first != std::string::npos, c.reported) << log;
    if (first != std::string::npos) {
      EXPECT_NE(log.find("Player Revive"), std::string::npos) << log;
      EXPECT_EQ(log.find("the doors do not wait", first + 1), std::string::npos) << "reported once: " << log;
    }
  }
}

TEST_F(DoorTransitionTest, ReloadAndMenuTransitionsMoveTheirCovers) {
  // Reload: the level's doors close over "LoadFront", then open onto it.
  StartLevel();
  RunStep(SCORE_DOORS_CLOSE);
  RunStep(SCORE_DOORS_OPEN);
  ASSERT_EQ(score.step, SCORE_IDLE);
  score.reloadLevel = true;
  score.step = SCORE_DOORS_CLOSE;
  GameObject* loadFront = Find("LoadFront");
  int frames = 0;
  while (!score.LevelExitTransition(kDt, "LoadFront") && frames < 1000) {
    TickSprites(kDt);
    ++frames;
    if (score.step == SCORE_DOORS_OPEN) {
      EXPECT_EQ(loadFront->GetPosition(), Vector2D(0.0f, 0.0f));
    }
  }
  EXPECT_EQ(score.step, SCORE_IDLE);
  EXPECT_TRUE(Sprite(loadFront)->visible);

  // The menu after a return from the game: true once, the step back at 0.
  score.Reset();
  GameObjectFactory::Instance().ClearTopObjects();
  GameObject* cover = Spawn("prefab/PauseToMenuLoad.json");
  GameObject* background = Spawn("prefab/Background.json");
  Sprite(background)->visible = false;  // the menu loader hides the title
  score.Init();
  score.CreateDoors(true);
  score.returnToMenu = true;
  frames = 0;
  while (!score.MenuEntryTransition(kDt, "PauseToMenuLoad") && frames < 1000) {
    ++frames;
    if (score.step == SCORE_DOORS_CLOSE) {
      EXPECT_EQ(X(cover), 0.0f);
      EXPECT_FALSE(Sprite(background)->visible);
    }
  }
  EXPECT_EQ(X(cover), -99999.0f);
  EXPECT_FALSE(Sprite(cover)->visible);
  EXPECT_TRUE(Sprite(background)->visible);
  EXPECT_FALSE(score.returnToMenu);
  EXPECT_EQ(score.step, SCORE_DOORS_CLOSE);
  EXPECT_TRUE(CameraManager::Instance().inputEnabled);
}

}  // namespace

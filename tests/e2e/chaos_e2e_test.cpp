// The chaos player's invariant checks on the shipped first level: quiet on a
// game played and paused as it should be, and each rule reported, with its
// frame, when the game breaks it. Then the chaos style itself: its runs repeat
// by the seed and disrupt the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/ObjectTag.h"
#include "flow/ScoreManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "gameplay/SpawnTriggerComponent.h"
#include "physics/PhysicsManager.h"
#include "render/CameraManager.h"
#include "tests/support/LiveGame.h"
#include "tools/scripted/InvariantChecker.h"

namespace {

// The first live enemy of the level, and its decision-making component.
AIComponent* FirstEnemy() {
  for (auto* list : GameObjectFactory::Instance().objectLists) {
    if (!list) continue;
    for (GameObject* object : *list) {
      if (!object || object->tag != ObjectTag::Enemy) continue;
      AIComponent* ai = nullptr;
      for (BaseComponent* component : object->components) {
        if (!ai) ai = dynamic_cast<AIComponent*>(component);
      }
      const auto* stats = object->GetComponent<BaseStatComponent>();
      if (ai && stats && ai->state != AI_DEAD && stats->hitpoint > 0) return ai;
    }
  }
  return nullptr;
}

// The live game with the checker looking after every frame.
struct CheckedGame {
  LiveGame game;
  InvariantChecker checker;
  long frame = 0;

  // Runs frames until a rule breaks; the first rule broken, or "".
  std::string Run(int frames) {
    for (int i = 0; i < frames && !checker.Broken(); ++i) {
      game.Frame();
      checker.Check(frame++);
    }
    return checker.Broken() ? checker.Broken()->name : "";
  }
  // Frames until the pause menu has closed, at most 200.
  void RunUntilResumed() {
    for (int i = 0; i < 200 && LiveGame::Paused() && !checker.Broken(); ++i) Run(1);
  }
  // Frames until the level's end reaches `step`, at most 900.
  void RunUntilStep(int step) {
    for (int i = 0; i < 900 && ScoreManager::Instance().step != step && !checker.Broken(); ++i) Run(1);
  }
  void Tap(const std::string& key) {
    game.Send("down " + key);
    Run(2);
    game.Send("up " + key);
    Run(1);
  }
};

struct Fault {
  const char* invariant;  // the rule it must break
  std::function<void(CheckedGame&)> make;
};

TEST(ChaosInvariants, PlayPausedAndResumedOnTheShippedLevelBreaksNoRule) {
  CheckedGame run;
  ASSERT_TRUE(run.game.StartLevel());
  run.game.Send("down D");
  EXPECT_EQ(run.Run(120), "") << run.checker.Describe();
  run.Tap("ESCAPE");
  run.game.Send("up D");
  EXPECT_EQ(run.Run(60), "") << run.checker.Describe();
  ASSERT_TRUE(LiveGame::Paused());
  run.Tap("ESCAPE");
  run.RunUntilResumed();
  EXPECT_FALSE(LiveGame::Paused()) << run.checker.Describe();
  run.game.Send("ldown");
  run.game.Send("move 100 100");
  EXPECT_EQ(run.Run(4), "") << run.checker.Describe();
  run.game.Send("lup");
  EXPECT_EQ(run.Run(120), "") << run.checker.Describe();
}

TEST(ChaosInvariants, EachRuleBrokenInTheShippedLevelIsReportedWithItsFrame) {
  const Fault faults[] = {
      {"still-while-paused",
       [](CheckedGame& run) {
         run.Tap("ESCAPE");
         LiveGame::Player()->SetPositionX(LiveGame::Player()->GetPosition().x + 40.0f);
       }},
      {"pause-keeps-freeze",
       [](CheckedGame& run) {
         run.Tap("ESCAPE");
         run.Run(60);  // the menu takes Escape once it is in place
         ASSERT_TRUE(LiveGame::Paused());
         // Something under the pause takes her controls away for good.
         CameraManager::Instance().inputEnabled = false;
         run.Tap("ESCAPE");
         run.RunUntilResumed();
       }},
      {"enemies-updated",
       [](CheckedGame&) {
         AIComponent* enemy = FirstEnemy();
         ASSERT_TRUE(enemy);
         AIManager::Instance().Remove(enemy);
       }},
      {"dead-stays-dead",
       [](CheckedGame& run) {
         AIComponent* enemy = FirstEnemy();
         ASSERT_TRUE(enemy);
         enemy->state = AI_DEAD;
         enemy->GetOwner()->GetComponent<BaseStatComponent>()->hitpoint = 0;
         run.Run(1);
         enemy->state = AI_IDLE;
       }},
      {"kill-once", [](CheckedGame&) { ++ScoreManager::Instance().kills; }},
      {"still-while-frozen",
       [](CheckedGame& run) {
         run.Tap("O");  // the level is won: the doors close over it
         run.RunUntilStep(SCORE_BOARD_IN);
         ASSERT_EQ(ScoreManager::Instance().step, SCORE_BOARD_IN) << run.checker.Describe();
         // Something behind the board lets her walk on.
         LiveGame::Player()->SetPositionX(LiveGame::Player()->GetPosition().x + 40.0f);
       }},
      {"next-level-loads",
       [](CheckedGame& run) {
         run.checker.loadFrameLimit = 120;
         run.Tap("O");
         // Through the board, stopping the frame it leaves.
         for (int i = 0; i < 1200 && ScoreManager::Instance().step <= SCORE_BOARD_OUT && !run.checker.Broken(); ++i) {
           if (i % 20 == 0) run.Tap("SPACE");
           run.Run(1);
         }
         ASSERT_EQ(ScoreManager::Instance().step, SCORE_OPEN_LEVEL) << run.checker.Describe();
         // The doors stop before they open onto the next level.
         ScoreManager::Instance().enabled = false;
         EXPECT_EQ(run.Run(110), "") << "reported before its limit: " << run.checker.Describe();
         run.Run(20);
       }},
      {"choice-carried-out",
       [](CheckedGame& run) {
         run.checker.choiceFrameLimit = 120;
         run.Tap("ESCAPE");
         run.Run(60);  // the menu takes keys once it is in place
         ASSERT_TRUE(LiveGame::Paused());
         run.Tap("RIGHT");  // Restart
         run.Tap("RETURN");
         for (int i = 0; i < 200 && !ScoreManager::Instance().reloadLevel && !run.checker.Broken(); ++i) {
           if (i % 20 == 19) run.Tap("LEFT");  // Yes
           if (i % 20 == 0) run.Tap("RETURN");
           run.Run(1);
         }
         ASSERT_TRUE(ScoreManager::Instance().reloadLevel) << run.checker.Describe();
         // The doors that would carry it out stop.
         ScoreManager::Instance().enabled = false;
         EXPECT_EQ(run.Run(100), "") << "reported before its limit: " << run.checker.Describe();
         run.Run(30);
       }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.invariant);
    CheckedGame run;
    ASSERT_TRUE(run.game.StartLevel());
    ASSERT_EQ(run.Run(30), "") << run.checker.Describe();
    const long before = run.frame;
    fault.make(run);
    EXPECT_EQ(run.Run(3), fault.invariant) << run.checker.Describe();
    ASSERT_TRUE(run.checker.Broken());
    EXPECT_GE(run.checker.Broken()->frame, before);
    EXPECT_EQ(run.checker.Describe().rfind("frame " + std::to_string(run.checker.Broken()->frame) +
                                               ": invariant " + fault.invariant + " broken: ",
                                           0),
              0u)
        << run.checker.Describe();
  }
}

// The boss level won, a pause while the doors open onto the way to the
// victory screen, then resumed. With no checkpoint lit, those doors let the
// world go once they pass the walk-in mark, as at a scene start: she walks
// under the cover, and that breaks no rule; nothing else may move her.
TEST(ChaosInvariants, APauseWhileTheDoorsOpenAfterTheBossBoardBreaksNoRule) {
  CheckedGame run;
  std::filesystem::copy_file(run.game.data.File("prefab/level_boss.json"), run.game.data.File("prefab/level1_1.json"),
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(run.game.StartLevel());
  run.Tap("O");  // the level is won
  for (int i = 0; i < 1500 && ScoreManager::Instance().step != SCORE_OPEN_LEVEL && !run.checker.Broken(); ++i) {
    if (i % 20 == 0) run.Tap("SPACE");
    run.Run(1);
  }
  ASSERT_EQ(ScoreManager::Instance().step, SCORE_OPEN_LEVEL) << run.checker.Describe();
  run.Run(20);
  run.Tap("ESCAPE");
  run.Run(60);
  ASSERT_TRUE(LiveGame::Paused());
  run.Tap("ESCAPE");
  run.RunUntilResumed();
  EXPECT_EQ(run.Run(300), "") << run.checker.Describe();
}

// The sigh after an ambush freezes the world for a few frames and thaws it at
// its end. A pause opened at any moment of it and resumed gives the freeze
// back; a sigh that ends on the resume frame then thaws it at once, which is
// no fault. The world is never left frozen.
TEST(ChaosInvariants, APauseDuringTheSighAfterAnAmbushBreaksNoRule) {
  for (int offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE("paused " + std::to_string(offset) + " frames into the sigh");
    CheckedGame run;
    ASSERT_TRUE(run.game.StartLevel());
    GameState* game = LiveGame::Game();
    ASSERT_TRUE(CameraManager::Instance().sighRequest);
    CameraManager::Instance().sighRequest();
    for (int i = 0; i < 60 && !InvariantChecker::Sighing(*game); ++i) run.Run(1);
    ASSERT_TRUE(InvariantChecker::Sighing(*game));
    run.Run(offset);
    run.Tap("ESCAPE");
    run.Run(60);
    ASSERT_TRUE(LiveGame::Paused());
    run.Tap("ESCAPE");
    run.RunUntilResumed();
    EXPECT_EQ(run.Run(60), "") << run.checker.Describe();
    EXPECT_FALSE(InvariantChecker::Sighing(*game));
    EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
  }
}

// The trigger of the shipped level's ambush.
SpawnTriggerComponent* AmbushTrigger() {
  GameObject* ambush = GameObjectFactory::Instance().FindByName("Ambush");
  return ambush ? ambush->GetComponent<SpawnTriggerComponent>() : nullptr;
}

// Closes the open pause menu and runs `onResume` at the end of the frame it
// closed in, before the checker looks; false when it did not run.
bool ResumeWith(CheckedGame& run, const std::function<void()>& onResume) {
  bool ran = false;
  run.game.afterFrame = [&] {
    if (ran || LiveGame::Paused()) return;
    onResume();
    ran = true;
  };
  run.Tap("ESCAPE");
  run.RunUntilResumed();
  run.game.afterFrame = nullptr;
  return ran;
}

// An ambush whose trigger she meets on the resume frame itself (chaos seed 82
// paused on the frame she reached it) stops the enemies for its alert: no
// fault of the pause, and its banner's fade lets them go again.
TEST(ChaosInvariants, AnAmbushBegunOnTheResumeFrameBreaksNoRule) {
  CheckedGame run;
  ASSERT_TRUE(run.game.StartLevel());
  SpawnTriggerComponent* trigger = AmbushTrigger();
  ASSERT_NE(trigger, nullptr);
  run.Run(30);
  run.Tap("ESCAPE");
  run.Run(60);
  ASSERT_TRUE(LiveGame::Paused());
  ASSERT_TRUE(ResumeWith(run, [&] { trigger->OnCollide(LiveGame::Game()->player); }));
  EXPECT_TRUE(CameraManager::Instance().ambushLock);
  EXPECT_EQ(run.Run(600), "") << run.checker.Describe();
  EXPECT_FALSE(AIManager::Instance().paused);
}

// An alert under way when the pause opens may end on the resume frame (chaos
// seed 37 paused on the last frame of the banner's fade): the enemies go
// again at once, which is no fault either.
TEST(ChaosInvariants, AnAmbushAlertEndedOnTheResumeFrameBreaksNoRule) {
  CheckedGame run;
  ASSERT_TRUE(run.game.StartLevel());
  SpawnTriggerComponent* trigger = AmbushTrigger();
  ASSERT_NE(trigger, nullptr);
  GameObject* player = LiveGame::Game()->player;
  auto* move = player->GetComponent<PlayerMoveBehaviour>();
  ASSERT_NE(move, nullptr);
  run.Run(30);
  trigger->OnCollide(player);
  run.Run(2);
  ASSERT_TRUE(AIManager::Instance().paused);
  run.Tap("ESCAPE");
  run.Run(60);
  ASSERT_TRUE(LiveGame::Paused());
  ASSERT_TRUE(ResumeWith(run, [&] { move->OnAmbushFaded(); }));
  EXPECT_FALSE(AIManager::Instance().paused);
  EXPECT_EQ(run.Run(60), "") << run.checker.Describe();
}

// Played past the limit of play, and held in the pause menu past the limit
// of all frames (a run caught in a menu never plays on).
TEST(ChaosInvariants, ALevelPlayedOrHeldPastItsLimitIsReportedAsNotFinished) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "held in the pause menu" : "played");
    CheckedGame run;
    (paused ? run.checker.attemptFrameLimit : run.checker.playFrameLimit) = 90;
    ASSERT_TRUE(run.game.StartLevel());
    if (paused) run.Tap("ESCAPE");
    EXPECT_EQ(run.Run(200), "level-finishes");
    EXPECT_NE(run.checker.Describe().find("level1_1"), std::string::npos) << run.checker.Describe();
    EXPECT_EQ(LiveGame::Paused(), paused);
  }
}

}  // namespace

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/TimerManager.h"
#include "gameplay/PlayerSlowTimeBehaviour.h"
#include "menus/PauseState.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsManager.h"
#include "render/AnimationSpriteCom.h"
#include "render/ParticleSystem.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteRegistry.h"
#include "tests/support/LiveGame.h"

namespace {

// Every start index a freeze moves, read together.
struct Freeze {
  bool aiPaused;
  unsigned ai;
  unsigned timers;
  uint32_t physics;
  uint32_t colliders;
  uint32_t spriteLayers;
  bool operator==(const Freeze&) const = default;
};

Freeze ReadFreeze() {
  const GLRenderSystem* renderer = SpriteRegistry::Instance().renderer;
  return {AIManager::Instance().paused,         AIManager::Instance().startIndex,
          TimerManager::Instance().startIndex,  PhysicsManager::Instance().startIndex,
          ColliderManager::Instance().startIndex, renderer ? renderer->layerStart : 0u};
}

std::ostream& operator<<(std::ostream& os, const Freeze& f) {
  return os << "{ai paused " << f.aiPaused << ", ai " << f.ai << ", timers " << f.timers << ", physics "
            << f.physics << ", colliders " << f.colliders << ", sprite layers " << f.spriteLayers << "}";
}

class PauseTest : public testing::Test {
 protected:
  static PauseState* Pause() {
    auto& stack = StateManager::Instance().subStates;
    return stack.empty() ? nullptr : dynamic_cast<PauseState*>(stack.back());
  }
  // Escape, and the strip in place.
  void OpenPause() {
    game.Tap("ESCAPE");
    ASSERT_TRUE(game.RunUntil([] { return Pause() && Pause()->currentPhase->phase == MenuPhase::RUN; }, 200))
        << "the pause menu did not open";
  }
  // Escape again, and the menu gone.
  void ClosePause() {
    game.Tap("ESCAPE");
    ASSERT_TRUE(game.RunUntil([] { return !LiveGame::Paused(); }, 200)) << "the pause menu did not close";
  }
  // A pause button chosen and its confirmation answered Yes.
  void Confirm(int button) {
    PauseState* pause = Pause();
    ASSERT_NE(pause, nullptr);
    while (pause->selectedButton != button) game.Tap("D");
    game.Tap("RETURN");
    ASSERT_TRUE(game.RunUntil([&] { return pause->currentPanel && pause->currentPanel->phase == MenuPhase::RUN; }, 200));
    game.Tap("LEFT");
    game.Tap("RETURN");
  }

  LiveGame game;
};

}  // namespace

// The catch at the end of focus mode's throw finishes in the next frame's
// sprite update.
bool CatchEndsNextFrame(const AnimationSpriteCom* sprite) {
  const Animation* a = sprite ? sprite->currentAnimation : nullptr;
  return a && a->name == "catch" && sprite->isPlaying && !sprite->restartPending &&
         sprite->frameClock + LiveGame::kDt >= a->frameTime &&
         sprite->frameIndex + 1.0f >= static_cast<float>(a->frames.size());
}

// Focus mode asked for and the pause opened while the sword is still being
// thrown: the throw waits under the menu. Then Escape in the very frame the
// catch ends and the orbs are made (before the pause takes over in that
// frame): their particle clocks belong to the game, not to the menu that
// closes and deletes its own, and Restart then reloads the level cleanly.
// Under the sanitizers this watches the orbs' clocks, the pause and the reload.
TEST_F(PauseTest, RestartAfterAPauseOpenedAsTheFocusOrbsAreMade) {
  ASSERT_TRUE(game.StartLevel());
  auto* focus = LiveGame::Player()->GetComponent<PlayerSlowTimeBehaviour>();
  ASSERT_NE(focus, nullptr);
  for (int i = 0; i < 3; ++i) game.Tap("NUMPAD1");
  game.Send("rdown");
  game.Frames(4);
  game.Send("rup");
  game.Frames(2);
  ASSERT_TRUE(Global::slowDownTime && !Global::focusActive) << "the throw should still be running";
  OpenPause();
  const float shown = focus->catchSprite->frameIndex;
  game.Frames(90);
  EXPECT_FALSE(Global::focusActive) << "the throw went on under the pause menu";
  EXPECT_EQ(focus->catchSprite->frameIndex, shown);
  ClosePause();

  ASSERT_TRUE(game.RunUntil([&] { return CatchEndsNextFrame(focus->catchSprite); }, 200));
  game.Send("move 240 250");
  game.Send("down ESCAPE");
  game.Frame();
  game.Send("up ESCAPE");
  ASSERT_TRUE(Global::focusActive && LiveGame::Paused()) << "the orbs and the pause should share this frame";
  ASSERT_FALSE(focus->focusOrbs.empty());
  const auto& gameTimers = LiveGame::Game()->timers;
  for (GameObject* orb : focus->focusOrbs) {
    for (ParticleSystem* trail : orb->GetParticleSystems()) {
      EXPECT_NE(std::find(gameTimers.begin(), gameTimers.end(), trail->clock), gameTimers.end())
          << "an orb's particle clock went into the pause menu's timer list";
    }
  }
  ASSERT_TRUE(game.RunUntil([] { return Pause() && Pause()->currentPhase->phase == MenuPhase::RUN; }, 200));
  Confirm(PauseState::RESTART);
  ASSERT_TRUE(game.RunUntil([] { return !LiveGame::Paused(); }, 300)) << "the pause menu did not close";
  ASSERT_TRUE(game.RunUntil(LiveGame::PlayerInControl, 1500));
  EXPECT_FALSE(Global::slowDownTime || Global::focusActive);
  game.Frames(120);  // the reloaded level runs on
}

// The pause gives back exactly the freeze it found: during every step of the
// level's end, from the doors closing to the count-up, and during the arena
// cinematic's freeze. Before, it thawed everything: her walk went on behind
// the closing doors, she fell out of the world and the next level never came.
TEST_F(PauseTest, APauseLeavesTheWorldAsFrozenAsItFoundIt) {
  ASSERT_TRUE(game.StartLevel());
  // She walks, then the world is frozen under her the way the arena
  // cinematic freezes it; the pause must not let her slide on.
  game.Send("down D");
  game.Frames(20);
  CameraManager::Instance().inputEnabled = false;
  CameraManager::Instance().FreezeWorld();
  CameraManager::Instance().PauseAI();
  game.Send("up D");
  game.Frames(2);
  const Freeze cinematic = ReadFreeze();
  const float x = LiveGame::Player()->GetPosition().x;
  OpenPause();
  ClosePause();
  game.Frames(30);
  EXPECT_EQ(ReadFreeze(), cinematic) << "arena cinematic";
  EXPECT_NEAR(LiveGame::Player()->GetPosition().x, x, 1.0f) << "she slid while the cinematic held the world";
  CameraManager::Instance().ThawWorld();
  AIManager::Instance().Resume();
  CameraManager::Instance().inputEnabled = true;

  const std::string first = LiveGame::Game()->levelName;
  const int steps[] = {SCORE_CLOSE_LEVEL, SCORE_BOARD_IN, SCORE_COUNT_UP};
  for (int step : steps) {
    SCOPED_TRACE("score step " + std::to_string(step));
    ASSERT_TRUE(game.RunUntil(LiveGame::PlayerInControl, 2400));
    ASSERT_EQ(LiveGame::Game()->levelName, first);
    // Walking right as the level is won: her speed is never cleared.
    game.Send("down D");
    game.Frames(10);
    game.Tap("O");
    ASSERT_TRUE(game.RunUntil([&] { return ScoreManager::Instance().step == step; }, 900));
    game.Send("up D");
    const Freeze before = ReadFreeze();
    const Vector2D at = LiveGame::Player()->GetPosition();
    OpenPause();
    ClosePause();
    EXPECT_EQ(ReadFreeze(), before);
    EXPECT_NEAR(LiveGame::Player()->GetPosition().x, at.x, 1.0f) << "she walked on behind the score screen";
    EXPECT_NEAR(LiveGame::Player()->GetPosition().y, at.y, 1.0f);
    // Through the board; the next level loads.
    for (int i = 0; i < 60 && LiveGame::Game()->levelName == first; ++i) {
      game.Tap("SPACE");
      game.Frames(20);
    }
    ASSERT_NE(LiveGame::Game()->levelName, first) << "the next level never loaded";
    // Back to the first level for the next step.
    game.Tap("F1");
    ASSERT_TRUE(game.RunUntil([&] { return LiveGame::Game()->levelName == first; }, 300));
  }
}

// An enemy made in the frame before the pause opens (an ambush wave's, here)
// belongs to the game: it is frozen under the menu and runs again after it,
// and it dies when cut down.
TEST_F(PauseTest, AnEnemyMadeJustBeforeThePauseRunsAgainAfterIt) {
  ASSERT_TRUE(game.StartLevel());
  const Vector2D at = LiveGame::Player()->GetPosition();
  AIManager& ai = AIManager::Instance();
  ai.waves.push_back({{"prefab/kappa_melee.json", Vector2D(at.x + 400.0f, at.y + 50.0f)}});
  ai.remaining = 0;
  // The wave appears at the end of this frame's AI update, and the pause
  // opens in the next one.
  game.Frame();
  const auto member = std::find_if(ai.pending.begin(), ai.pending.end(),
                                   [](const AIComponent* c) { return c->ambushMember; });
  ASSERT_NE(member, ai.pending.end()) << "the wave was not made";
  AIComponent* enemy = *member;
  game.Send("down ESCAPE");
  game.Frame();
  game.Send("up ESCAPE");
  ASSERT_TRUE(LiveGame::Paused());
  ASSERT_TRUE(game.RunUntil([] { return Pause() && Pause()->currentPhase->phase == MenuPhase::RUN; }, 200));
  ClosePause();
  const auto& list = LiveGame::Game()->aiList;
  ASSERT_NE(std::find(list.begin(), list.end(), enemy), list.end()) << "the enemy is in no list the game updates";
  BaseStatComponent* stats = enemy->GetOwner()->GetComponent<BaseStatComponent>();
  ASSERT_NE(stats, nullptr);
  const int kills = ScoreManager::Instance().kills;
  stats->TakeDamage(stats->hitpoint);
  EXPECT_TRUE(game.RunUntil([&] { return ScoreManager::Instance().kills == kills + 1; }, 300))
      << "its death never ran";
}

// Main Menu from the pause menu and from the game-over menu: the gameplay
// state is cleaned up as it leaves, before the menu loads, so the system
// cursor it shows on its way out is hidden again by the menu.
TEST_F(PauseTest, TheSystemCursorStaysHiddenOverTheMainMenu) {
  const struct {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"pause menu", [&] {
         OpenPause();
         Confirm(PauseState::MAIN_MENU);
       }},
      {"game-over menu", [&] {
         BaseStatComponent* stats = LiveGame::PlayerStats();
         stats->TakeDamage(stats->hitpoint);
         ASSERT_TRUE(game.RunUntil([&] { return LiveGame::Game() && LiveGame::Game()->gameOverMode == 1; }, 900));
         game.Tap("RETURN");  // the main-menu button is the one selected
       }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(game.StartLevel()) << c.how;
    c.leave();
    ASSERT_TRUE(game.RunUntil([] { return LiveGame::MainStateName() == "MainMenuState"; }, 900)) << c.how;
    game.Frames(5);
    EXPECT_FALSE(Global::osCursorShown) << c.how << ": the system cursor shows over the menu";
    // The menu's doors open before the next case starts a level.
    ASSERT_TRUE(game.RunUntil([] { return !ScoreManager::Instance().returnToMenu; }, 900)) << c.how;
  }
}

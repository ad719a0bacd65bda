#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/AudioManager.h"
#include "engine/FrameTrace.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "menus/OptionToggle.h"
#include "menus/PauseState.h"
#include "render/Renderer.h"
#include "render/SpriteComponent.h"
#include "tests/support/LiveGame.h"
#include "tests/render/RenderTestSupport.h"

namespace {

int CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

bool FocusFlagsClear() { return !Global::slowDownTime && !Global::focusActive && !Global::slashLocked; }

class LevelExitTest : public testing::Test {
 protected:
  void SetUp() override {
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
  }
  void TearDown() override { FrameTrace::Instance().enabled = false; }

  // Three energy from the cheat key, then the right button: focus mode, left
  // while its orbs are still flying.
  void StartFocus() {
    for (int i = 0; i < 3; ++i) game.Tap("NUMPAD1");
    game.Send("move 240 60");
    game.Send("rdown");
    game.Frame();
    game.Send("rup");
    ASSERT_TRUE(game.RunUntil([] { return Global::focusActive; }, 120)) << "focus mode did not start";
    game.Frames(5);
    ASSERT_TRUE(Global::slowDownTime && Global::slashLocked) << "the orbs should still be flying";
  }
  // The pause menu, its strip in place.
  void OpenPause() {
    game.Tap("ESCAPE");
    ASSERT_TRUE(game.RunUntil([] {
      auto& stack = StateManager::Instance().subStates;
      auto* pause = stack.empty() ? nullptr : dynamic_cast<PauseState*>(stack.back());
      return pause && pause->currentPhase && pause->currentPhase->phase == MenuPhase::RUN;
    }, 200));
  }
  PauseState* Pause() {
    auto& stack = StateManager::Instance().subStates;
    return stack.empty() ? nullptr : dynamic_cast<PauseState*>(stack.back());
  }
  // A pause button chosen and its confirmation answered Yes.
  void Confirm(int button) {
    // Keys only: the mouse rests in the bottom left corner, off every button.
    game.Send("move 5 265");
    OpenPause();
    PauseState* pause = Pause();
    ASSERT_NE(pause, nullptr);
    while (pause->selectedButton != button) game.Tap("D");
    game.Tap("RETURN");
    ASSERT_TRUE(game.RunUntil([&] { return pause->currentPanel && pause->currentPanel->phase == MenuPhase::RUN; }, 200));
    game.Tap("D");
    game.Tap("RETURN");
  }
  // Walks right for half a second and draws one stroke: both must work.
  void WalkAndSlash(const std::string& how) {
    GameObject* player = LiveGame::Player();
    ASSERT_NE(player, nullptr) << how;
    const float x = player->GetPosition().x;
    game.Send("down D");
    game.Frames(30);
    game.Send("up D");
    game.Frames(10);
    EXPECT_GT(LiveGame::Player()->GetPosition().x, x + 100.0f) << how << ": she does not walk";
    FrameTrace::Instance().Take();
    game.Send("move 150 80");
    game.Send("ldown");
    game.Frame();
    game.Send("move 330 140");
    game.Frames(3);
    game.Send("lup");
    game.Frames(3);
    EXPECT_EQ(CountLines(FrameTrace::Instance().Take(), "sound Resources/Audio/BLADESWING_0"), 1)
        << how << ": no stroke";
  }

  LiveGame game;
};

// Every way out of a level taken in the middle of focus mode leaves the
// next level (or the menu) without it: time runs, strokes begin, the effect
// is gone, and focus mode starts again there. Run under the sanitizers this
// also watches the unload and the load that follows for bad writes.
TEST_F(LevelExitTest, FocusModeEndsWithEveryWayOutOfALevel) {
  ASSERT_TRUE(game.StartLevel());
  const struct {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"restart from the pause menu", [&] { Confirm(PauseState::RESTART); }},
      {"F1 reload", [&] { game.Tap("F1"); }},
      {"F2 jump to the next level", [&] { game.Tap("F2"); }},
      {"level end", [&] {
         game.Tap("O");
         // The score screen counts up; Space skips it and goes on.
         for (int i = 0; i < 40 && !LiveGame::PlayerInControl(); ++i) {
           game.Tap("SPACE");
           game.Frames(20);
         }
       }},
      {"game over, then restart", [&] {
         BaseStatComponent* stats = LiveGame::PlayerStats();
         stats->TakeDamage(stats->hitpoint);
         ASSERT_TRUE(game.RunUntil([&] { return LiveGame::Game()->gameOverMode == 1; }, 900));
         game.Tap("A");
         game.Tap("RETURN");
       }},
  };
  for (const auto& c : cases) {
    StartFocus();
    c.leave();
    ASSERT_TRUE(game.RunUntil([] { return LiveGame::PlayerInControl() && LiveGame::Game()->levelName.size(); }, 2400))
        << c.how;
    EXPECT_TRUE(FocusFlagsClear()) << c.how;
    WalkAndSlash(c.how);
    StartFocus();
    // Back out of this focus before the next case: the strokes of the budget
    // are not drawn, so it is simply left on for the next way out.
  }

  // The main menu from the pause menu, last: nothing of focus mode follows.
  Confirm(PauseState::MAIN_MENU);
  ASSERT_TRUE(game.RunUntil([] { return LiveGame::MainStateName() == "MainMenuState"; }, 900));
  game.Frames(10);
  EXPECT_TRUE(FocusFlagsClear());
}

// An explosion (the shipped paper lantern's) takes her last hit points
// through her stats, not her damage entry: the death runs once and the
// game-over menu comes.
TEST_F(LevelExitTest, AnExplosionThatKillsTheHeroineEndsInTheGameOverMenu) {
  ASSERT_TRUE(game.StartLevel());
  GameObject* lantern = GameObjectFactory::Instance().CreatePrefab("prefab/paper_lantern.json");
  ASSERT_NE(lantern, nullptr);
  lantern->InitializeComponents();
  lantern->SetPosition(LiveGame::Player()->GetPosition());
  LiveGame::PlayerStats()->hitpoint = 1;
  FrameTrace::Instance().Take();
  BaseStatComponent* stats = lantern->GetComponent<BaseStatComponent>();
  stats->TakeDamage(stats->hitpoint);

  ASSERT_TRUE(game.RunUntil([] { return Global::gameOver; }, 900)) << "no death sequence";
  EXPECT_TRUE(Global::playerDead);
  ASSERT_TRUE(game.RunUntil([] { return LiveGame::Game()->gameOverMode == 1; }, 300)) << "no game-over menu";
  const std::vector<std::string> trace = FrameTrace::Instance().Take();
  EXPECT_EQ(CountLines(trace, "sound Resources/Audio/GAMEOVER.wav"), 1);
  EXPECT_EQ(CountLines(trace, "sound Resources/Audio/YORINEDEATHLANDING.wav"), 1);
  // Restart from the menu plays on.
  game.Tap("A");
  game.Tap("RETURN");
  EXPECT_TRUE(game.RunUntil(LiveGame::PlayerInControl, 1200));
}

// Music switched off in the pause menu's options stays off through a
// restart (whose doors silence and then restore the music) and back in the
// main menu, whose options show it off.
TEST_F(LevelExitTest, MusicSwitchedOffStaysOffAcrossARestartAndTheMenu) {
  ASSERT_TRUE(game.StartLevel());
  AudioManager& audio = AudioManager::Instance();
  ASSERT_FALSE(audio.IsMusicMuted());
  OpenPause();
  PauseState* pause = Pause();
  ASSERT_NE(pause, nullptr);
  while (pause->selectedButton != PauseState::OPTIONS) game.Tap("D");
  game.Tap("RETURN");
  ASSERT_TRUE(game.RunUntil([&] { return pause->currentPanel && pause->currentPanel->phase == MenuPhase::RUN; }, 200));
  while (pause->selectedOption != OptionToggle::MUSIC) game.Tap("S");
  game.Tap("RETURN");
  EXPECT_FALSE(Global::musicOn);
  EXPECT_TRUE(audio.IsMusicMuted());
  while (pause->selectedOption != OptionToggle::CLOSE) game.Tap("S");
  game.Tap("RETURN");
  ASSERT_TRUE(game.RunUntil([&] { return pause->currentPanel == nullptr; }, 200));
  game.Tap("ESCAPE");
  ASSERT_TRUE(game.RunUntil([] { return !LiveGame::Paused(); }, 200));

  Confirm(PauseState::RESTART);
  ASSERT_TRUE(game.RunUntil(LiveGame::PlayerInControl, 2400));
  game.Frames(30);
  EXPECT_TRUE(audio.IsMusicMuted()) << "the restart turned the music on";

  Confirm(PauseState::MAIN_MENU);
  ASSERT_TRUE(game.RunUntil([] { return LiveGame::MainStateName() == "MainMenuState"; }, 900));
  game.Frames(30);
  EXPECT_TRUE(audio.IsMusicMuted()) << "the menu turned the music on";
  EXPECT_FALSE(OptionToggle::BuildAll()[OptionToggle::MUSIC].on);
  EXPECT_TRUE(OptionToggle::BuildAll()[OptionToggle::SOUND_EFFECTS].on);
}

// At a level start the heroine's revive and sigh figures and the hit effects,
// which wait at the world origin until a sequence or a hit moves and shows
// them, draw nothing there: the picture at the origin is the same with their
// sprites removed.
TEST(LevelStartPicture, NothingIsDrawnAtTheWorldOrigin) {
  SetPlatformHeadless(false);
  PinGLDriver();
  struct Headless {
    ~Headless() { SetPlatformHeadless(true); }
  } restore;
  LiveGame game(1920, 1080);  // the shipped window, whose first screen holds the origin
  ASSERT_TRUE(game.StartLevel());
  GLRenderSystem* gl = Engine::Instance().renderer ? Engine::Instance().renderer->renderSystem : nullptr;
  std::vector<uint8_t> before;
  int w = 0, h = 0;
  Engine::Instance().renderer->Render();
  if (!gl || !gl->ReadBackBuffer(before, w, h)) GTEST_SKIP() << "no GL on this machine";

  // The origin on the screen: the view's centre is the camera.
  const float scale = static_cast<float>(w) / static_cast<float>(Global::gameWidth);
  const int ox = static_cast<int>(w / 2.0f + Global::camMatrix.m[3] * scale);
  const int oy = static_cast<int>(h / 2.0f - Global::camMatrix.m[7] * scale);  // from the top
  const int r = static_cast<int>(120 * scale);  // a little more than the half size of a figure
  ASSERT_TRUE(ox + r > 0 && ox - r < w && oy + r > 0 && oy - r < h)
      << "the origin is off the first screen: " << ox << "," << oy;

  const std::vector<std::string> waiting = {"Player Revive",    "Player Sigh", "PlayerDamageEffect",
                                             "EnemyDamageEffect", "SlashEffect", "BlockEffect"};
  std::vector<std::string> found;
  for (GameObject* object : *GameObjectFactory::Instance().objectLists.back()) {
    if (std::find(waiting.begin(), waiting.end(), object->name) == waiting.end()) continue;
    if (object->GetPosition().x != 0.0f || object->GetPosition().y != 0.0f) continue;
    for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->alpha = 0.0f;
    if (std::find(found.begin(), found.end(), object->name) == found.end()) found.push_back(object->name);
  }
  EXPECT_EQ(found.size(), waiting.size()) << testing::PrintToString(found);
  std::vector<uint8_t> after;
  Engine::Instance().renderer->Render();
  ASSERT_TRUE(gl->ReadBackBuffer(after, w, h));
  int differing = 0;
  for (int y = std::max(0, oy - r); y < std::min(h, oy + r); ++y) {
    for (int x = std::max(0, ox - r); x < std::min(w, ox + r); ++x) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      if (before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2]) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "one of " << testing::PrintToString(found) << " is drawn at the origin";
}

}  // namespace

/*
 * Plays the pause menu from key and mouse input to its effects on the game: the pause flag, the AI
 * and physics start indices, the music state and the requests left for the score manager. The menu
 * moves through timed phases, so helpers wait for the run phase before the tests send input that
 * must be obeyed. Closing takes time too, and a test waits for the sub-state stack to empty before
 * it checks that the game has resumed.
 */
#include <algorithm>

#include "engine/AIManager.h"
#include "menus/PauseState.h"
#include "physics/PhysicsManager.h"
#include "tests/menus/MenuTestWorld.h"

// The pause menu on the shipped menu file, pushed over an empty stack so that
// only the menu's own objects are on screen.
class PauseMenuTest : public MenuTestWorld {
 protected:
  // The two requests and the pause flag live in globals that outlast a test, so each test starts
  // with them cleared. The base set-up runs first, and the base tear-down last.
  void SetUp() override {
    MenuTestWorld::SetUp();
    ScoreManager::Instance().reloadLevel = false;
    ScoreManager::Instance().returnToMenu = false;
    Global::isPause = false;
  }
  void TearDown() override {
    ScoreManager::Instance().reloadLevel = false;
    ScoreManager::Instance().returnToMenu = false;
    MenuTestWorld::TearDown();
  }
  PauseState* Open() {
    StateManager::Instance().PushSubState(StateFactory::Instance().Create("PauseState"));
    return Top();
  }
  // Null means either an empty stack or a top state that is not the pause menu.
  static PauseState* Top() {
    auto& stack = StateManager::Instance().subStates;
    return stack.empty() ? nullptr : dynamic_cast<PauseState*>(stack.back());
  }
  // Waits out the slide-in.
  PauseState* OpenAndRun() {
    PauseState* pause = Open();
    if (!pause) return nullptr;
    // The current phase is tested for null first, since a menu whose file could not be read has
    // none.
    EXPECT_TRUE(RunUntil([&] { return pause->currentPhase && pause->currentPhase->phase == MenuPhase::RUN; }, 1200));
    // Drops the sounds of the slide-in, so that later checks see only what their own input caused.
    Sounds();
    return pause;
  }
  // Steps right until the wanted button is selected; the selection wraps, so any start works. It
  // returns only once the panel has reached its run phase, ready for the next key. A failed
  // assertion here leaves just this helper, not the calling test.
  void OpenPanel(PauseState* pause, int button) {
    while (pause->selectedButton != button) Tap('D');
    Tap(VK::RETURN);
    ASSERT_EQ(pause->currentPanel, pause->buttons[button].get());
    ASSERT_TRUE(RunUntil([&] { return pause->currentPanel->phase == MenuPhase::RUN; }, 1200));
  }
  bool Gone() { return RunUntil([&] { return StateManager::Instance().subStates.empty(); }, 1200).met; }
};

TEST_F(PauseMenuTest, OpeningFreezesTheGameAndEscapeResumesIt) {
  // An AI list registered before the menu opens stands in for the game's own. The start index is
  // expected to move past it to 1 while paused and to return to 0 on resume.
  std::vector<AIComponent*> gameAI;
  AIManager::Instance().lists.push_back(&gameAI);
  PauseState* pause = Open();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(Global::isPause);
  EXPECT_EQ(AIManager::Instance().startIndex, 1u);
  EXPECT_FALSE(AIManager::Instance().paused) << "the index is written without the pause flag";
  EXPECT_EQ(AudioManager::Instance().musicState, 2);
  ASSERT_EQ(pause->buttons.size(), 5u);
  ASSERT_EQ(pause->options.size(), 5u);
  // Opening is silent by itself; the scroll sound comes with the first frame of the slide.
  EXPECT_EQ(Sounds(), std::vector<std::string>{});
  Frame();
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/SCORESCROLL.wav 0.4"});

  // The strip slides from 430 down to 285; Escape during the slide is ignored.
  Tap(VK::ESCAPE);
  ASSERT_TRUE(RunUntil([&] { return pause->currentPhase->phase == MenuPhase::RUN; }, 1200));
  GameObject* resume = pause->Object("PauseButtonResume");
  EXPECT_NEAR(resume->GetPosition().y, 285.0f, 1.0f);
  EXPECT_EQ(Playing(resume), "hover");
  EXPECT_NEAR(pause->Object("BlackRect")->GetSpriteComponents().front()->alpha, 0.3f, 0.01f);

  Tap(VK::ESCAPE);
  ASSERT_TRUE(Gone());
  EXPECT_FALSE(Global::isPause);
  EXPECT_EQ(AIManager::Instance().startIndex, 0u);
  EXPECT_EQ(PhysicsManager::Instance().startIndex, 0u);
  EXPECT_EQ(AudioManager::Instance().musicState, 0) << "the music fades in again";
  // The manager holds the address of a local vector, so the entry has to go before the test
  // returns.
  AIManager::Instance().lists.erase(
      std::remove(AIManager::Instance().lists.begin(), AIManager::Instance().lists.end(), &gameAI),
      AIManager::Instance().lists.end());
}

TEST_F(PauseMenuTest, SelectionWrapsAndEnterOnResumeCloses) {
  PauseState* pause = OpenAndRun();
  ASSERT_NE(pause, nullptr);
  // Resume is selected at first, so one step left wraps round to the main menu button, and one
  // step right wraps back.
  Tap('A');
  EXPECT_EQ(pause->selectedButton, PauseState::MAIN_MENU);
  EXPECT_EQ(Playing(pause->Object("PauseButtonMainMenu")), "hover");
  Tap(VK::RIGHT);
  EXPECT_EQ(pause->selectedButton, PauseState::RESUME);
  // Discards the sounds of the two selection moves, leaving only the Enter sound to be compared.
  Sounds();
  Tap(VK::RETURN);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/Enter.wav 0.2"});
  EXPECT_EQ(pause->currentPanel, nullptr) << "resume opens no panel";
  ASSERT_TRUE(Gone());
  EXPECT_FALSE(Global::isPause);
}

TEST_F(PauseMenuTest, ConfirmationsAnswerNoOrLeaveTheirRequest) {
  const struct {
    const char* what;
    int button;
    bool restart;
  } cases[] = {{"restart", PauseState::RESTART, true}, {"main menu", PauseState::MAIN_MENU, false}};
  for (const auto& c : cases) {
    PauseState* pause = OpenAndRun();
    ASSERT_NE(pause, nullptr) << c.what;
    OpenPanel(pause, c.button);
    GameObject* yes = pause->Object("ConfirmationButtonYes");
    GameObject* no = pause->Object("ConfirmationButtonNo");
    // No is preselected, so a bare Return on a fresh confirmation changes nothing.
    EXPECT_EQ(Playing(no), "hover") << c.what;

    // No: back to the strip with nothing changed.
    Tap(VK::RETURN);
    ASSERT_TRUE(RunUntil([&] { return pause->currentPanel == nullptr; }, 1200)) << c.what;
    EXPECT_FALSE(ScoreManager::Instance().reloadLevel || ScoreManager::Instance().returnToMenu);

    // Yes: the request is left and the menu closes by itself.
    OpenPanel(pause, c.button);
    Tap('D');
    EXPECT_EQ(Playing(yes), "hover") << c.what;
    Sounds();
    Tap(VK::RETURN);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound Resources/Audio/Back.wav 0.2",
                                                   "sound Resources/Audio/Enter.wav 0.2"}))
        << c.what;
    // Exactly one request is set: restart gives reloadLevel true and returnToMenu false, main menu
    // the reverse. The single flag in the table therefore serves both checks.
    EXPECT_EQ(ScoreManager::Instance().reloadLevel, c.restart) << c.what;
    EXPECT_EQ(ScoreManager::Instance().returnToMenu, !c.restart) << c.what;
    EXPECT_EQ(ScoreManager::Instance().step, 0) << c.what;
    ASSERT_TRUE(Gone()) << c.what;
    EXPECT_FALSE(Global::isPause) << c.what;
    EXPECT_NE(AudioManager::Instance().musicState, 0) << c.what << ": the music stays down";
    // The next case opens a new menu and expects both requests to be false after its No answer.
    ScoreManager::Instance().reloadLevel = ScoreManager::Instance().returnToMenu = false;
  }
}

TEST_F(PauseMenuTest, HowToPlayAndOptionsPanelsOpenAndClose) {
  PauseState* pause = OpenAndRun();
  ASSERT_NE(pause, nullptr);
  OpenPanel(pause, PauseState::HOW_TO_PLAY);
  GameObject* pages = pause->Object("PanelTutorial");
  EXPECT_TRUE(pages->GetComponent<AnimationSpriteCom>()->visible);
  Tap('D');
  Tap('D');
  EXPECT_EQ(Playing(pages), "2");
  // Moves off the pages to the panel's close control, so that Return closes it.
  Tap(VK::DOWN);
  Tap(VK::RETURN);
  ASSERT_TRUE(RunUntil([&] { return pause->currentPanel == nullptr; }, 1200));
  // Closing rewinds the pages from 2 to 0 as well as hiding them.
  EXPECT_EQ(Playing(pages), "0");
  EXPECT_FALSE(pages->GetComponent<AnimationSpriteCom>()->visible);

  // The mute setting is read instead of assumed, and the two presses of Return below flip it and
  // put it back.
  const bool muted = AudioManager::Instance().musicMuted;
  OpenPanel(pause, PauseState::OPTIONS);
  Tap('S');
  Tap('S');
  Tap(VK::RETURN);  // the music row
  EXPECT_NE(AudioManager::Instance().musicMuted, muted);
  Tap(VK::RETURN);
  EXPECT_EQ(AudioManager::Instance().musicMuted, muted);
  // Two steps undo the way down to the music row and the third goes on to the close row.
  Tap('W');
  Tap('W');
  Tap('W');
  Tap(VK::RETURN);  // the close row
  ASSERT_TRUE(RunUntil([&] { return pause->currentPanel == nullptr; }, 1200));
  // The selection is back on the first option once the panel has closed, so reopening does not
  // start on the close row.
  EXPECT_EQ(pause->selectedOption, 0);
  Tap(VK::ESCAPE);
  EXPECT_TRUE(Gone());
}

TEST_F(PauseMenuTest, HoveringAButtonSelectsItAndAClickOpensIt) {
  PauseState* pause = OpenAndRun();
  ASSERT_NE(pause, nullptr);
  MoveMouse(pause->Object("PauseMenuBG")->GetPosition().x + 10000.0f, 0.0f);
  Click();
  EXPECT_EQ(pause->currentPanel, nullptr) << "a click beside the buttons does nothing";

  GameObject* restart = pause->Object("PauseButtonRestart");
  MouseOn(restart);
  // The hover is picked up during a frame, so one must pass before the selection is read.
  Frame();
  // The buttons share one height on the strip: the front-most one under the
  // cursor takes the selection.
  const int hovered = pause->selectedButton;
  EXPECT_EQ(Playing(pause->buttons[hovered]->button), "hover");
  Click();
  // Resume opens no panel and closes the menu, so the outcome to expect depends on which button
  // took the hover.
  if (hovered == PauseState::RESUME) {
    EXPECT_TRUE(Gone());
  } else {
    EXPECT_EQ(pause->currentPanel, pause->buttons[hovered].get());
  }
}

TEST_F(PauseMenuTest, AnUnreadableMenuFileStillLetsTheGameResume) {
  TempDir data;
  // The JSON breaks off inside its array, so it cannot be parsed. Pointing the data root at the
  // temporary directory makes the menu read this file instead of the shipped one.
  data.Write("prefab/PauseMenu.json", R"({"objects": [)");
  PathResolver::Instance().SetDataRoot(data.Path());
  PauseState* pause = Open();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->currentPhase, nullptr);
  EXPECT_TRUE(pause->buttons.empty());
  Frames(3);
  // Without phases or buttons the menu still stays on the stack through its frames; it goes only
  // when a key asks for it.
  EXPECT_EQ(Top(), pause);
  Tap('P');
  EXPECT_TRUE(Gone());
  EXPECT_FALSE(Global::isPause);
}

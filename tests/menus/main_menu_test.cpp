/*
 * Drives the main menu by simulated keys and mouse, frame by frame, and checks phases, selection,
 * sprites and the exact sounds played. Start creates the state, StartNavigating takes it through
 * the title to phases[4], where panels can be chosen, and OpenPanel and WaitClosed bracket the use
 * of one panel. Waits are bounded, so a stuck animation fails the test instead of hanging it.
 * Sounds hands over what was traced since it was last read, so a bare call to it discards earlier
 * sounds before an exact comparison.
 */
#include <cmath>

#include "engine/Global.h"
#include "menus/MainMenuState.h"
#include "tests/menus/MenuTestWorld.h"

// The main menu on the shipped screen file.
class MainMenuTest : public MenuTestWorld {
 protected:
  // Sets the globals that choose the opening: with returnToMenu false no doors run before the
  // prompt. The result is null if the main state is not a MainMenuState, so callers check it.
  MainMenuState* Start() {
    Global::mainMenuFlash = true;
    Global::quitRequested = false;
    ScoreManager::Instance().returnToMenu = false;
    StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
    return dynamic_cast<MainMenuState*>(StateManager::Instance().mainState);
  }
  // Through the title sequence into the navigation.
  MainMenuState* StartNavigating() {
    // Must follow Start's null check, as the wait below reads the phases on every poll.
    MainMenuState* menu = Start();
    if (!menu) return nullptr;
    Frames(3);
    Tap(VK::SPACE);
    EXPECT_TRUE(RunUntil([&] { return menu->currentPhase == menu->phases[4].get(); }, 1200));
    Frame();  // the navigation's enter step
    Sounds();
    return menu;
  }
  // Opens the selected panel and waits until it runs.
  void OpenPanel(MainMenuState* menu) {
    // Opens whichever panel is selected, so the caller moves the selection first. A failed ASSERT
    // leaves only this helper, not the test that called it.
    Tap(VK::RETURN);
    ASSERT_NE(menu->currentPanel, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menu->currentPanel->phase == MenuPhase::RUN; }, 1200));
  }
  void WaitClosed(MainMenuState* menu) {
    ASSERT_TRUE(RunUntil([&] { return menu->currentPanel == nullptr; }, 1200));
  }
};

TEST_F(MainMenuTest, TitleSequenceLeadsToTheNavigation) {
  MainMenuState* menu = Start();
  ASSERT_NE(menu, nullptr);
  // Start set this flag to true, so false here shows that entering the menu used it up.
  EXPECT_FALSE(Global::mainMenuFlash);
  EXPECT_EQ(menu->panels.size(), 5u);
  EXPECT_EQ(menu->options.size(), 5u);
  ASSERT_NE(menu->cursor, nullptr);
  for (const char* kept : {"Background", "ButtonPressStart", "BG_Tree"})
    EXPECT_TRUE(menu->Object(kept)->GetSpriteComponents().front()->visible) << kept;
  EXPECT_FALSE(menu->Object("ButtonPlay")->GetComponent<AnimationSpriteCom>()->visible);
  EXPECT_TRUE(menu->Object("TutorialButtonArrowRight")->GetComponent<AnimationSpriteCom>()->IsFlipped());

  // The prompt pulses until a key is down.
  Frames(30);
  EXPECT_EQ(menu->currentPhase, menu->phases[0].get());
  Sounds();
  Press(VK::SPACE);
  // One frame takes the key and plays the sound, but the phase changes only in the next one, when
  // the title runs its exit step.
  Frame();
  Release(VK::SPACE);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/Enter.wav 0.2"});
  Frame();  // title exit
  EXPECT_EQ(menu->currentPhase, menu->phases[1].get());
  EXPECT_FALSE(menu->Object("ButtonPressStart")->GetSpriteComponents().front()->visible);

  ASSERT_TRUE(RunUntil([&] { return menu->currentPhase == menu->phases[4].get(); }, 1200));
  // The slides end on these positions; a unit of slack allows for the last tween step.
  EXPECT_NEAR(menu->Object("BG_Yorine")->GetPosition().x, 280.0f, 1.0f);
  EXPECT_NEAR(menu->Object("BG_Tree")->GetPosition().x, 235.0f, 1.0f);
  EXPECT_FLOAT_EQ(menu->Object("ButtonFlower")->GetSpriteComponents().front()->alpha, 1.0f);
  for (const char* button : {"ButtonPlay", "ButtonOptions", "ButtonHTP", "ButtonCredits", "ButtonExit"}) {
    const AnimationSpriteCom* sprite = menu->Object(button)->GetComponent<AnimationSpriteCom>();
    EXPECT_TRUE(sprite->visible) << button;
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f) << button;
  }
  EXPECT_EQ(Playing(menu->Object("ButtonPlay")), "hover");
}

TEST_F(MainMenuTest, KeysFollowThePanelOrderAndEnterOpensTheOldSelection) {
  MainMenuState* menu = StartNavigating();
  ASSERT_NE(menu, nullptr);
  const struct {
    int key;
    int selected;
    // The selection is a ring of five: A from 0 wraps to 4, RIGHT from 4 wraps back to 0, then D
    // and RIGHT step to 1 and 2. Each row starts where the one before it ended, so their order
    // matters.
    const char* hover;
  } steps[] = {{'A', 4, "ButtonOptions"}, {VK::RIGHT, 0, "ButtonPlay"}, {'D', 1, "ButtonHTP"},
               {VK::RIGHT, 2, "ButtonExit"}};
  for (const auto& s : steps) {
    Tap(s.key);
    EXPECT_EQ(menu->selectedPanel, s.selected);
    EXPECT_EQ(Playing(menu->Object(s.hover)), "hover");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/Hover.wav 0.2"});
  }
  EXPECT_EQ(Playing(menu->Object("ButtonPlay")), "idle");

  // Enter and D together: the panel selected before the move opens.
  Press(VK::RETURN);
  // The selection stands at 2, the quit panel. Enter must open 2 although D moves the selection to
  // 3 in the same frame.
  Press('D');
  Frame();
  Release(VK::RETURN);
  Release('D');
  ASSERT_NE(menu->currentPanel, nullptr);
  EXPECT_EQ(menu->currentPanel, menu->panels[MainMenuState::PANEL_QUIT].get());
  EXPECT_EQ(menu->selectedPanel, 3);
}

TEST_F(MainMenuTest, PlayClosesTheDoorsAndStartsTheGame) {
  MainMenuState* menu = StartNavigating();
  ASSERT_NE(menu, nullptr);
  // Play is selected when the navigation starts, so Enter needs no move before it.
  Tap(VK::RETURN);
  ASSERT_EQ(menu->currentPanel, menu->panels[MainMenuState::PANEL_PLAY].get());
  Frame();  // the doors appear and the music fades
  EXPECT_EQ(AudioManager::Instance().musicState, 2);
  EXPECT_TRUE(menu->Object("DoorLeft") == nullptr ||
              menu->Object("DoorLeft")->GetSpriteComponents().front()->visible);
  // From here on only the state manager is asked, since the menu is no longer the main state.
  ASSERT_TRUE(RunUntil([&] { return MainStateName() == "GameState"; }, 2000));
  EXPECT_TRUE(StateManager::Instance().subStates.empty());
}

TEST_F(MainMenuTest, QuitAsksAndOnlyYesEndsTheProgram) {
  MainMenuState* menu = StartNavigating();
  ASSERT_NE(menu, nullptr);
  Tap('D');
  Tap('D');
  ASSERT_EQ(menu->selectedPanel, MainMenuState::PANEL_QUIT);
  OpenPanel(menu);
  GameObject* yes = menu->Object("ConfirmationButtonYes");
  GameObject* no = menu->Object("ConfirmationButtonNo");
  EXPECT_EQ(Playing(no), "hover") << "no is preselected";
  EXPECT_EQ(Playing(yes), "idle");
  Sounds();
  Tap(VK::RETURN);
  // Declining gives two sounds from one key press, and the comparison fixes their order as well as
  // their volumes.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"sound Resources/Audio/Back.wav 0.2",
                                                 "sound Resources/Audio/Back.wav 0.4"}));
  WaitClosed(menu);
  EXPECT_FALSE(Global::quitRequested);
  EXPECT_FALSE(yes->GetComponent<AnimationSpriteCom>()->visible);

  // Closing kept the quit panel selected, so it opens again without a move. No is preselected once
  // more, and LEFT goes from it to yes.
  OpenPanel(menu);
  Tap(VK::LEFT);
  EXPECT_EQ(Playing(yes), "hover");
  Tap(VK::RETURN);
  EXPECT_TRUE(Global::quitRequested);
  // Unlike no, yes drops the panel within the key press itself: there is no closing animation to
  // wait for.
  EXPECT_EQ(menu->currentPanel, nullptr);
  Global::quitRequested = false;
}

TEST_F(MainMenuTest, OptionsFlipTheSelectedSettingAndCloseOnTheCloseRow) {
  MainMenuState* menu = StartNavigating();
  ASSERT_NE(menu, nullptr);
  // Set after the menu was built, so the rows still show the earlier value until BuildOptions runs
  // below.
  Global::isCameraShake = true;
  Tap('A');
  ASSERT_EQ(menu->selectedPanel, MainMenuState::PANEL_OPTIONS);
  menu->BuildOptions();  // the rows follow the settings made above
  OpenPanel(menu);
  GameObject* tick = menu->Object("OptionsButtonCamShakeTick");
  GameObject* cross = menu->Object("OptionsButtonCamShakeCross");
  EXPECT_TRUE(tick->GetComponent<AnimationSpriteCom>()->visible);
  EXPECT_FALSE(cross->GetComponent<AnimationSpriteCom>()->visible);

  // Three steps down from row 0 reach row 3, camera shake. Its tick and cross are two sprites in
  // one place, of which only the one matching the setting shows.
  Tap('S');
  Tap(VK::DOWN);
  Tap('S');
  EXPECT_EQ(menu->selectedOption, 3);
  EXPECT_EQ(Playing(tick), "hover");
  Sounds();
  Tap(VK::RETURN);
  EXPECT_FALSE(Global::isCameraShake);
  EXPECT_FALSE(tick->GetComponent<AnimationSpriteCom>()->visible);
  EXPECT_TRUE(cross->GetComponent<AnimationSpriteCom>()->visible);
  EXPECT_EQ(Playing(cross), "pressed");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/Enter.wav 0.2"});

  // W from row 0 wraps to the close row; closing leaves the settings alone.
  const bool fullscreen = Global::fullscreen;
  // Four steps up from row 3 go 2, 1, 0 and then round to 4. Passing over the rows must not flip
  // them, which is why fullscreen was saved above.
  Tap('W');
  Tap('W');
  Tap('W');
  Tap('W');
  EXPECT_EQ(menu->selectedOption, 4);
  Tap(VK::RETURN);
  // The panel is still current while it plays its exit; currentPanel becomes null only when that
  // ends.
  EXPECT_EQ(menu->currentPanel->phase, MenuPhase::EXIT);
  WaitClosed(menu);
  EXPECT_EQ(Global::fullscreen, fullscreen);
  EXPECT_FALSE(Global::isCameraShake);
  // The next opening starts at the top row again, not on the close row.
  EXPECT_EQ(menu->selectedOption, 0);
  EXPECT_FALSE(cross->GetComponent<AnimationSpriteCom>()->visible);
  Global::isCameraShake = true;
}

TEST_F(MainMenuTest, MouseHoverSelectsAndAClickOpens) {
  MainMenuState* menu = StartNavigating();
  ASSERT_NE(menu, nullptr);
  MouseOn(menu->Object("ButtonCredits"));
  Frame();
  EXPECT_EQ(menu->selectedPanel, MainMenuState::PANEL_CREDITS);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/Hover.wav 0.2"});
  // The cursor has not moved, so this frame hovers a button that is already selected.
  Frame();
  EXPECT_TRUE(Sounds().empty()) << "the selected button makes no sound";

  Click();
  ASSERT_EQ(menu->currentPanel, menu->panels[MainMenuState::PANEL_CREDITS].get());
  // With the cursor off every button, the key below is the only input that can close the panel.
  MoveMouse(-2000.0f, -2000.0f);
  ASSERT_TRUE(RunUntil([&] { return menu->currentPanel->phase == MenuPhase::RUN; }, 1200));
  EXPECT_TRUE(menu->Object("CreditsScreen")->GetSpriteComponents().front()->visible);
  Tap(VK::SPACE);  // any key
  WaitClosed(menu);
  EXPECT_FALSE(menu->Object("CreditsScreen")->GetSpriteComponents().front()->visible);
}

TEST_F(MainMenuTest, HowToPlayPagesWrapAndReopenOnTheFirst) {
  MainMenuState* menu = StartNavigating();
  ASSERT_NE(menu, nullptr);
  Tap('D');
  OpenPanel(menu);
  GameObject* pages = menu->Object("PanelTutorial");
  // The pages are labelled 0 to 7 and start at 0, so A wraps back to 7 and RIGHT wraps forward to
  // 0.
  Tap('A');
  EXPECT_EQ(Playing(pages), "7");
  Tap(VK::RIGHT);
  EXPECT_EQ(Playing(pages), "0");
  Tap(VK::RETURN);  // the right arrow is highlighted: it turns again
  EXPECT_EQ(Playing(pages), "1");
  EXPECT_EQ(Playing(menu->Object("TutorialButtonArrowRight")), "pressed");
  Tap('S');
  EXPECT_EQ(Playing(menu->Object("PanelButtonClose")), "hover");
  Tap(VK::RETURN);
  WaitClosed(menu);
  // The panel was left on page 1, so 0 shows that closing rewinds it.
  EXPECT_EQ(Playing(pages), "0");
}

TEST_F(MainMenuTest, ReturningFromAGameRunsTheDoorsBeforeThePrompt) {
  // Start is not used here, because it clears returnToMenu and turns the flash on, the opposite of
  // what a return from a game needs.
  Global::mainMenuFlash = false;
  ScoreManager::Instance().returnToMenu = true;
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
  auto* menu = dynamic_cast<MainMenuState*>(StateManager::Instance().mainState);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->Object("WhiteRect")->GetSpriteComponents().front()->visible);
  Frames(2);
  Press(VK::SPACE);  // held through the doors: the title waits for them
  Frames(5);
  EXPECT_EQ(menu->currentPhase, menu->phases[0].get());
  // The menu itself clears the flag once the doors are done, which marks the moment the prompt
  // begins to listen.
  ASSERT_TRUE(RunUntil([&] { return !ScoreManager::Instance().returnToMenu; }, 2000));
  // SPACE has been down all along, so the prompt answers to a held key, not just a fresh press.
  // Two frames are needed: one takes the key, the next leaves the title.
  Frames(2);
  Release(VK::SPACE);
  EXPECT_EQ(menu->currentPhase, menu->phases[1].get());
}

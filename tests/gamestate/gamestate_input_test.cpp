/*
 * Plays the gameplay state through simulated keys, mouse and window flags, and checks its menus,
 * requests, sounds and saved file. The game-over tests share one path: the player falls, the
 * screen fades, gameOverMode becomes 1 while a choice is open, 2 while it fades out, and then a
 * request flag in ScoreManager is raised. That manager, the Global flags and the state manager
 * outlive a single state, so tests that loop over cases reset them before the next case.
 */
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/JSONSerializer.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/ColliderComponent.h"
#include "platform/VirtualKeys.h"
#include "render/AnimationSpriteCom.h"
#include "tests/gamestate/GameStateTestWorld.h"

namespace {

class GameStateInput : public GameStateTestWorld {
 protected:
  // The player falls out of the level; the update deals the fall damage.
  void DieAndFadeIn(GameState* state) {
    // The frame bound in the loop below, two seconds, ends the wait if the fade never finishes;
    // whether it did is left for the caller to check.
    state->player->SetPosition(Vector2D(0.0f, -900.0f));
    Frame();
    // The screen fades to black for about a second before the menu starts.
    for (int i = 0; i < 120 && !Global::gameOver; ++i) Frame();
  }
};

// Trace lines are compared as whole strings, so the path and the trailing number both have to
// match. kBack and kBackLoud name the same sound and differ in that number alone.
const std::string kHover = "sound Resources/Audio/Hover.wav 0.2";
const std::string kBack = "sound Resources/Audio/Back.wav 0.2";
const std::string kEnter = "sound Resources/Audio/Enter.wav 0.2";
const std::string kBackLoud = "sound Resources/Audio/Back.wav 0.4";


TEST_F(GameStateInput, FallStartsTheGameOverMenuTimeline) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  DieAndFadeIn(state);
  EXPECT_TRUE(Global::playerDead);
  EXPECT_TRUE(Global::gameOver);
  // Hit points are not clamped at zero: the fall leaves -999989.
  EXPECT_EQ(state->player->GetComponent<BaseStatComponent>()->hitpoint, 10 - 999999);
  EXPECT_EQ(state->player->GetComponent<ColliderComponent>()->collideMask, 2u);

  // Frame by frame at 1/60 s: the splash from the first frame, the buttons
  // after 0.4 s, the choice from 1.7 s with the main-menu button selected.
  int buttonsFrom = -1, chooseFrom = -1;
  float lastT = 0.0f;
  for (int frame = 1; frame <= 120 && chooseFrom < 0; ++frame) {
    // Taken before the frame runs, so that this time and the one after it enclose the moment a
    // threshold is crossed.
    lastT = state->gameOverTime;
    Frame();
    if (frame == 1) {
      EXPECT_TRUE(state->gameOverSplash->visible);
      // The splash fades in along a quarter sine wave of 1.3 s; after one frame the angle is about
      // 0.0201, and so is the alpha.
      EXPECT_NEAR(state->gameOverSplash->alpha, std::sin(kDt / 1.3f * 1.5707963f), 1e-4f);
      EXPECT_FALSE(state->restartButton->visible);
      EXPECT_TRUE(state->cursor->GetComponent<AnimationSpriteCom>()->visible);
      for (SpriteComponent* s : state->hud->GetSpriteComponents()) EXPECT_FALSE(s->visible);
    }
    if (buttonsFrom < 0 && state->restartButton->visible) {
      buttonsFrom = frame;
      EXPECT_GT(state->gameOverTime, 0.4f);
      EXPECT_LE(lastT, 0.4f);
    }
    if (state->gameOverMode == 1) {
      chooseFrom = frame;
      // The timer is back at 0 once the choice opens, so the time that crossed 1.7 is worked out
      // from the previous one.
      EXPECT_GT(lastT + kDt, 1.7f);
      EXPECT_LE(lastT, 1.7f);
    }
  }
  // 0.4 s is exactly 24 frames, and rounding in the summed time decides whether frame 24 or 25 is
  // the first past it, so both are accepted. In the same way 1.7 s allows 102 or 103.
  EXPECT_NEAR(buttonsFrom, 24.5, 0.5);  // about 0.4 s at 60 frames per second
  EXPECT_NEAR(chooseFrom, 102.5, 0.5);  // about 1.7 s
  EXPECT_EQ(state->restartButton->GetCurrentAnimationName(), "idle");
  EXPECT_EQ(state->menuButton->GetCurrentAnimationName(), "hover");
  EXPECT_FLOAT_EQ(state->gameOverTime, 0.0f);

  // Escape while dead opens no pause menu.
  Tap(VK::ESCAPE);
  EXPECT_TRUE(StateManager::Instance().subStates.empty());
}

TEST_F(GameStateInput, GameOverChoicesPlayTheirSoundsAndRaiseTheirRequest) {
  struct Case {
    const char* what;
    std::vector<int> swaps;              // keys pressed before confirming
    std::vector<std::string> confirmSounds;
    // 1 is restart and 2 the main menu. The menu opens on 2, so one swap gives 1, and three swaps
    // go 1, 2, 1.
    int choice;
  } const cases[] = {
      {"menu as selected", {}, {kBack, kBackLoud}, 2},
      {"one swap to restart", {'D'}, {kBack, kEnter}, 1},
      {"every swap key swaps", {'A', VK::LEFT, VK::RIGHT}, {kBack, kEnter}, 1},
  };
  for (const Case& c : cases) {
    GameState* state = Start();
    ASSERT_NE(state, nullptr);
    DieAndFadeIn(state);
    while (state->gameOverMode != 1) Frame();
    // Starts with an empty trace, so sounds from the fall and the fade do not count. A call to
    // Sounds gives the lines added since the one before it.
    StartTrace();
    for (int key : c.swaps) Tap(key);
    EXPECT_EQ(Sounds(), std::vector<std::string>(c.swaps.size(), kHover)) << c.what;
    Tap(VK::RETURN);
    EXPECT_EQ(Sounds(), c.confirmSounds) << c.what;
    EXPECT_EQ(state->gameOverMode, 2) << c.what;
    EXPECT_EQ(state->gameOverChoice, c.choice) << c.what;
    EXPECT_EQ(ScoreManager::Instance().step, 0) << c.what;

    // Fade-out over 0.5 s, then the request of the choice.
    int frames = 0;
    while (state->gameOverMode == 2 && frames < 60) {
      // Neither request may show while the fade is running; the loop bound of 60 frames is twice
      // the expected 30 or 31.
      EXPECT_FALSE(ScoreManager::Instance().reloadLevel || ScoreManager::Instance().returnToMenu);
      Frame();
      ++frames;
    }
    EXPECT_NEAR(frames, 30.5, 0.5) << c.what;  // about 0.5 s
    EXPECT_FALSE(state->restartButton->visible);
    EXPECT_EQ(ScoreManager::Instance().reloadLevel, c.choice == 1) << c.what;
    EXPECT_EQ(ScoreManager::Instance().returnToMenu, c.choice == 2) << c.what;

    // Then the doors: the level is reloaded, or left for the main menu.
    for (int i = 0; i < 600 && MainStateName() == "GameState" && Global::gameOver; ++i) Frame();
    if (c.choice == 1) {
      EXPECT_EQ(MainStateName(), "GameState") << c.what;
      EXPECT_FALSE(Global::gameOver) << c.what;
      EXPECT_FALSE(ScoreManager::Instance().reloadLevel) << c.what;
      // A restart reloads the level within the same state object, so the pointer from Start is
      // still used here. After the menu choice another state is the main one, and the pointer is
      // left alone.
      EXPECT_EQ(state->gameOverMode, 0) << c.what;
    } else {
      EXPECT_EQ(MainStateName(), "MainMenuState") << c.what;
    }
    // ScoreManager outlives the state, and a flag left set would fail the check during the next
    // case's fade.
    ScoreManager::Instance().reloadLevel = ScoreManager::Instance().returnToMenu = false;
    StateManager::Instance().Shutdown();
  }
}

TEST_F(GameStateInput, GameOverMouseSelectsAndConfirmsAndNoHoverChangesNothing) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  DieAndFadeIn(state);
  while (state->gameOverMode != 1) Frame();
  StartTrace();

  // Over the restart button at (-120, -50): client pixels (520, 410).
  Keys().mouseX = 520.0f;
  // The client is 1280 x 720 with the world origin at its centre and y pointing up, so x is 640 -
  // 120 and y is 360 + 50.
  Keys().mouseY = 410.0f;
  Frame();
  EXPECT_EQ(Sounds(), std::vector<std::string>{kHover});
  EXPECT_EQ(state->restartButton->GetCurrentAnimationName(), "hover");
  EXPECT_EQ(state->menuButton->GetCurrentAnimationName(), "idle");
  Frame();
  EXPECT_TRUE(Sounds().empty());  // already showing hover: no sound again

  // With no button showing "hover", Enter only plays the back sound.
  Keys().mouseX = 0.0f;
  Keys().mouseY = 0.0f;
  // The restart button kept its hover animation when the mouse left it, so it is set to idle by
  // hand; the menu button is idle already.
  state->restartButton->Play("idle", false, true);
  Tap(VK::RETURN);
  EXPECT_EQ(Sounds(), std::vector<std::string>{kBack});
  EXPECT_EQ(state->gameOverMode, 1);

  // Release of the left button over the restart button confirms it.
  Keys().mouseX = 520.0f;
  Keys().mouseY = 410.0f;
  Release(VK::LBUTTON);
  Frame();
  // The button was idle, so this one frame first selects it, with the hover sound, and then
  // confirms it, with the two restart sounds.
  EXPECT_EQ(Sounds(), (std::vector<std::string>{kHover, kBack, kEnter}));
  EXPECT_EQ(state->gameOverChoice, 1);
  EXPECT_EQ(state->restartButton->GetCurrentAnimationName(), "pressed");
}

TEST_F(GameStateInput, PauseEntryByKeysAndInactiveWindow) {
  const struct {
    const char* what;
    int key;  // 0: the window went inactive
  } cases[] = {{"escape", VK::ESCAPE}, {"p", 'P'}, {"inactive", 0}};
  for (const auto& c : cases) {
    GameState* state = Start();
    ASSERT_NE(state, nullptr);
    if (c.key) {
      Press(c.key);
    } else {
      Global::windowInactive = true;
    }
    // Pressed in the same frame as the pause trigger; its effect is the pending level checked
    // below.
    Press((VK::F1 + 1));  // cheats are still read in the frame of the push
    Frame();
    Release((VK::F1 + 1));
    if (c.key) Release(c.key);
    ASSERT_EQ(StateManager::Instance().subStates.size(), 1u) << c.what;
    EXPECT_EQ(StateManager::Instance().subStates.back()->name, "PauseState") << c.what;
    EXPECT_TRUE(Global::isPause) << c.what;
    // The flag is used up by the pause it causes.
    EXPECT_FALSE(Global::windowInactive) << c.what;
    EXPECT_FALSE(GameObjectFactory::Instance().objectLists.empty());
    EXPECT_EQ(state->pendingLevel, "prefab/level1_2.json") << c.what;
    // The player's cursor is hidden for the menu.
    for (const GameObject* o : state->objects) {
      if (o->name == "Cursor") {
        EXPECT_FALSE(o->GetComponent<AnimationSpriteCom>()->visible);
      }
    }
    // Inside the loop, so the next case starts without a pause state on the stack.
    StateManager::Instance().Shutdown();
    EXPECT_FALSE(Global::isPause);
  }
}

TEST_F(GameStateInput, CheatKeysOnlyWhileEnabled) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  Global::cheatsEnabled = false;
  Tap((VK::F1 + 2));
  Tap('R');
  EXPECT_TRUE(state->pendingLevel.empty());
  EXPECT_EQ(Global::playbackState, Global::PLAYBACK_OFF);

  Global::cheatsEnabled = true;
  const struct {
    int key;
    const char* level;
  } jumps[] = {{VK::F1, "prefab/level1_1.json"}, {(VK::F1 + 1), "prefab/level1_2.json"}, {(VK::F1 + 2), "prefab/level2_1.json"},
               {(VK::F1 + 3), "prefab/level2_2.json"}, {(VK::F1 + 4), "prefab/level2_3.json"}};
  for (const auto& j : jumps) {
    // Set again for each jump, so the check below shows that this very key cleared it.
    state->checkpoint = Vector2D(5.0f, 5.0f);
    Press(j.key);
    // Runs the input step alone, so pendingLevel is checked before the rest of a frame can act on
    // it.
    state->HandleInput(kDt);
    Release(j.key);
    EXPECT_EQ(state->pendingLevel, j.level);
    EXPECT_FALSE(state->HasCheckpoint());
  }
  state->pendingLevel.clear();

  // Recording and replay toggles.
  const struct {
    int key;
    Global::PlaybackState before, after;
  } toggles[] = {{'R', Global::PLAYBACK_OFF, Global::PLAYBACK_RECORD},
                 {'R', Global::PLAYBACK_RECORD, Global::PLAYBACK_OFF},
                 {'T', Global::PLAYBACK_OFF, Global::PLAYBACK_REPLAY},
                 {'T', Global::PLAYBACK_RECORD, Global::PLAYBACK_REPLAY},
                 // A replay ends the input step before the cheat keys.
                 {'T', Global::PLAYBACK_REPLAY, Global::PLAYBACK_REPLAY}};
  for (const auto& t : toggles) {
    Global::playbackState = t.before;
    Press(t.key);
    state->HandleInput(kDt);
    Release(t.key);
    EXPECT_EQ(Global::playbackState, t.after) << static_cast<char>(t.key) << t.before;
  }
  // The last row leaves a replay on, which would end the input step before the O key is read.
  Global::playbackState = Global::PLAYBACK_OFF;

  // O ends the level as if the boss were beaten: the score screen.
  Press('O');
  state->HandleInput(kDt);
  Release('O');
  EXPECT_EQ(ScoreManager::Instance().step, 2);
  EXPECT_TRUE(state->pendingLevel.empty());
}

TEST_F(GameStateInput, LevelStartKeepsMusicMutedWhenSoundIsOff) {
  AudioManager& audio = AudioManager::Instance();
  if (!audio.musicGroup) GTEST_SKIP() << "no audio mixer";
  // Sound switched off in the options: the music group is muted already.
  Global::soundOn = false;
  // This call flips the mute, so it mutes only if the group was audible before; the assertion
  // below confirms that. Starting a level must not flip it a second time, or the music would come
  // back.
  audio.ToggleMusicMute();
  ASSERT_TRUE(audio.IsMusicMuted());
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(audio.IsMusicMuted());
  EXPECT_TRUE(audio.musicMuted);
  state->GoToLevel("prefab/level1_2.json");
  Frame();
  EXPECT_TRUE(audio.IsMusicMuted());
}

TEST_F(GameStateInput, SaveWritesTheObjectsInsideTheDataFolderOnly) {
  TempDir out;
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  // The data root moves to the temporary folder only after Start, because the level itself is
  // loaded from the fixtures.
  PathResolver::Instance().SetDataRoot(out.Path());
  ASSERT_TRUE(state->Save("save.json"));
  JSONSerializer read;
  ASSERT_TRUE(read.Open("save.json", "rb"));
  const auto& doc = read.document;
  ASSERT_GE(doc.MemberCount(), 2u);
  // Checks the order as well as the content: the name has to be the first member of the file.
  EXPECT_STREQ(doc.MemberBegin()->name.GetString(), "Name");
  EXPECT_STREQ(doc["Name"].GetString(), "Level 1 Save");
  ASSERT_TRUE(doc["objects"].IsArray());
  EXPECT_EQ(doc["objects"].Size(), state->objects.size());
  EXPECT_STREQ(doc["objects"][0]["Src"].GetString(), state->objects[0]->src.c_str());

  // A path that climbs out of the data root and an absolute path are both refused, and the last
  // check confirms that no file appeared beside the temporary folder.
  EXPECT_FALSE(state->Save("../escaped.json"));
  EXPECT_FALSE(state->Save("/tmp/kiribane_escaped.json"));
  EXPECT_FALSE(std::ifstream(out.Path() + "/../escaped.json").good());
}

}  // namespace

/*
 * Checks the credits, how-to-play and options overlays through what they leave behind: page and
 * selection numbers, the animation a sprite is playing, and logged sounds. Each test creates a
 * state by its registered name, puts it on the state manager's sub-state stack and then drives it
 * with simulated input and frames or with direct calls. The manager, object factory and button
 * manager are singletons, so objects are looked up there by name.
 */
#include "menus/CreditsState.h"
#include "menus/HowToPlayState.h"
#include "menus/ButtonManager.h"
#include "menus/OptionsState.h"
#include "tests/menus/MenuTestWorld.h"

// The overlay states pushed over an empty stack on the shipped prefabs.
class MenuOverlaysTest : public MenuTestWorld {
 protected:
  // The result is the stack's top cast to T. A state of another type gives null, so callers assert
  // on it before use.
  template <typename T>
  T* Push(const char* name) {
    StateManager::Instance().PushSubState(StateFactory::Instance().Create(name));
    return dynamic_cast<T*>(StateManager::Instance().subStates.back());
  }
};

TEST_F(MenuOverlaysTest, EnterAndExitSoundsAndCreditsPicture) {
  CreditsState* credits = Push<CreditsState>("CreditsState");
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(credits->objects.size(), 1u);
  // Sounds() hands over what was logged since its last call, which is why the check after the pop
  // sees only the Back sound.
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/Enter.wav 0.2"});
  StateManager::Instance().PopSubState();
  EXPECT_EQ(Sounds(), std::vector<std::string>{"sound Resources/Audio/Back.wav 0.2"});
}

TEST_F(MenuOverlaysTest, ArrowClicksTurnThePagesWithWrapping) {
  HowToPlayState* htp = Push<HowToPlayState>("HowToPlayState");
  ASSERT_NE(htp, nullptr);
  ASSERT_NE(htp->background, nullptr);
  // The last page comes from the state, so the wrap check holds for however many pages the shipped
  // animation has.
  const int last = htp->lastPage;
  EXPECT_GT(last, 0);
  const Vector2D left = GameObjectFactory::Instance().FindByName("LeftArrowBtn")->GetPosition();
  const Vector2D right = GameObjectFactory::Instance().FindByName("RightArrowBtn")->GetPosition();
  const struct {
    const char* what;
    Vector2D at;
    int page;
  } clicks[] = {{"left wraps back", left + Vector2D(29.0f, 0.0f), last},
                {"right wraps on", right, 0},
                {"right", right, 1},
                {"exactly 30 units away", right + Vector2D(0.0f, 30.0f), 1}};
  for (const auto& c : clicks) {
    // The rows build on each other: from page 0 the left click goes to the last page, the next
    // right click to 0, then 1. A point 29 units off still hits, while one exactly 30 off leaves
    // page 1 standing.
    MoveMouseOnScreen(c.at);
    Press(VK::LBUTTON);
    Frame();
    Frame();  // held: no second turn
    Release(VK::LBUTTON);
    Frame();
    EXPECT_EQ(htp->page, c.page) << c.what;
    EXPECT_EQ(Playing(htp->background), std::to_string(c.page)) << c.what;
  }
}

TEST_F(MenuOverlaysTest, OptionsKeysOnlyInTheOptionsModeAndSelectionToggles) {
  OptionsState* options = Push<OptionsState>("OptionsState");
  ASSERT_NE(options, nullptr);
  GameObject* sound = GameObjectFactory::Instance().FindByName("ButtonToggleSound");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(Playing(sound), "hover");
  // The key leaves the selection at 0 yet the button drops from hover to idle, so the frame still
  // updates the look.
  Press('S');
  Frame();
  EXPECT_EQ(options->selected, 0) << "no menu below in its options mode";
  EXPECT_EQ(Playing(sound), "idle");
  Release('S');

  options->SelectNext();
  EXPECT_EQ(options->selected, 1);
  options->SelectNext();
  EXPECT_EQ(options->selected, 0);
  options->SelectPrevious();
  EXPECT_EQ(options->selected, 1);
  // The two options have indices 0 and 1, as the toggling above shows, so 2 is the first index
  // without a button.
  EXPECT_EQ(OptionsState::ButtonNameForIndex(2), "");
  StateManager::Instance().PopSubState();
  EXPECT_TRUE(ButtonManager::Instance().buttons.empty()) << "the overlay's buttons were shut down";
}

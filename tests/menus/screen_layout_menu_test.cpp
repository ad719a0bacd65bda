#include "menus/MainMenuState.h"
#include "tests/menus/ScreenLayoutTestWorld.h"

namespace {

using namespace screen_layout;

// The main menu's button row stands inside the window; the quit confirmation
// opens below the title, and nothing behind it shows through.
class MenuLayoutTest : public ScreenLayoutTestWorld {};
TEST_P(MenuLayoutTest, MainMenuAndItsQuitConfirmationFitTheWindow) {
  LiveGame game(GetParam().w, GetParam().h);
  Global::mainMenuFlash = true;
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
  auto* menu = dynamic_cast<MainMenuState*>(StateManager::Instance().mainState);
  ASSERT_NE(menu, nullptr);
  game.Frames(3);
  game.Tap("SPACE");
  ASSERT_TRUE(game.RunUntil([&] { return menu->currentPhase == menu->phases[4].get(); }));
  game.Frames(30);
  if (!HasGL()) GTEST_SKIP() << "no GL on this machine";

  // The row: five 330 x 88 buttons at y -420, from x -720 to 720 (the
  // selected one grows a little).
  const Box play = Drawn({menu->Object("ButtonPlay")});
  const Box options = Drawn({menu->Object("ButtonOptions")});
  ExpectWithin(play, Expected(-720.0f, -420.0f, 380.0f, 130.0f), 0.6f, "Play");
  ExpectWithin(options, Expected(720.0f, -420.0f, 380.0f, 130.0f), 0.6f, "Options");
  const Box title = Drawn({menu->Object("Logo")});
  ExpectWithin(title, Expected(0.0f, 260.0f, 900.0f, 300.0f), 0.5f, "the title");

  game.Tap("D");
  game.Tap("D");
  ASSERT_EQ(menu->selectedPanel, MainMenuState::PANEL_QUIT);
  game.Tap("RETURN");
  ASSERT_NE(menu->currentPanel, nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return menu->currentPanel->phase == MenuPhase::RUN; }));
  const Box confirm = Drawn({menu->Object("ConfirmationBG"), menu->Object("QuitHeader"),
                             menu->Object("ConfirmationButtonYes"), menu->Object("ConfirmationButtonNo")});
  ASSERT_FALSE(confirm.Empty());
  EXPECT_GT(confirm.top, title.bottom) << "the confirmation " << confirm << " cuts the title " << title;

  // Opaque: the middle of the panel is the same without the menu behind it.
  Box middle{confirm.left + confirm.Width() / 5, confirm.top + confirm.Height() / 5,
             confirm.right - confirm.Width() / 5, confirm.bottom - confirm.Height() / 5};
  std::vector<uint8_t> with, without;
  int w = 0, h = 0;
  ASSERT_TRUE(Picture(with, w, h));
  ASSERT_TRUE(PictureWithout(
      SpritesOf({menu->Object("Background"), menu->Object("BG_Tree"), menu->Object("BG_Yorine")}), without, w, h));
  int seen = 0;
  for (int y = middle.top; y <= middle.bottom; ++y)
    for (int x = middle.left; x <= middle.right; ++x) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      if (with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2]) ++seen;
    }
  EXPECT_EQ(seen, 0) << "pixels of the menu behind show through the confirmation " << middle;
}

// The size the main menu's row was lost at, and the smallest one.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MenuLayoutTest, testing::Values(Size{1280, 720}, Size{640, 360}), SizeName);

}  // namespace

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ScreenLayout.h"
#include "gameplay/BaseStatComponent.h"
#include "menus/MainMenuState.h"
#include "render/AnimationSpriteCom.h"
#include "render/Renderer.h"
#include "render/SpriteComponent.h"
#include "tests/e2e/LiveGame.h"
#include "tests/render/RenderTestSupport.h"

// The shipped screens drawn on the real GL path at several window sizes. A
// piece's drawn box is where the picture changes when the piece is hidden:
// what a player sees of it, transparent margins left out.
namespace {

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // pixels from the top left, inclusive
  bool Empty() const { return right < left; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.left << ".." << b.right << "] x [" << b.top << ".." << b.bottom << "]";
}

struct Size {
  uint32_t w, h;
};

class ScreenLayoutTest : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    SetPlatformHeadless(false);
    PinGLDriver();
  }
  void TearDown() override { SetPlatformHeadless(true); }

  static GLRenderSystem* GL() {
    Renderer* r = Engine::Instance().renderer;
    return r ? r->renderSystem : nullptr;
  }
  // The frame as it is now; false without GL.
  static bool Picture(std::vector<uint8_t>& rgba, int& w, int& h) {
    Engine::Instance().renderer->Render();
    return GL() && GL()->ReadBackBuffer(rgba, w, h);
  }
  static std::vector<SpriteComponent*> SpritesOf(const std::vector<GameObject*>& objects) {
    std::vector<SpriteComponent*> out;
    for (GameObject* object : objects)
      if (object)
        for (SpriteComponent* sprite : object->GetSpriteComponents()) out.push_back(sprite);
    return out;
  }
  // Renders with the sprites hidden (alpha 0) and puts them back.
  static bool PictureWithout(const std::vector<SpriteComponent*>& sprites, std::vector<uint8_t>& rgba, int& w,
                             int& h) {
    std::vector<float> keep;
    for (SpriteComponent* sprite : sprites) {
      keep.push_back(sprite->alpha);
      sprite->alpha = 0.0f;
    }
    const bool ok = Picture(rgba, w, h);
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->alpha = keep[i];
    return ok;
  }
  // The box of the pixels that the sprites change (a piece drawn partly
  // off-screen shows as cut at the window's edge).
  static Box Drawn(const std::vector<SpriteComponent*>& sprites) {
    std::vector<uint8_t> with, without;
    int w = 0, h = 0;
    if (!Picture(with, w, h) || !PictureWithout(sprites, without, w, h)) return Box{};
    Box b{w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        if (with[i] == without[i] && with[i + 1] == without[i + 1] && with[i + 2] == without[i + 2]) continue;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
    }
    return b;
  }
  static Box Drawn(const std::vector<GameObject*>& objects) { return Drawn(SpritesOf(objects)); }
  // A design-screen rectangle (centre, size; y up) in window pixels.
  static Box Expected(float cx, float cy, float w, float h) {
    const float s = ScreenLayout::Scale();
    const float W = static_cast<float>(Global::gameWidth) / 2.0f, H = static_cast<float>(Global::gameHeight) / 2.0f;
    return Box{static_cast<int>(std::floor(W + s * (cx - w / 2))), static_cast<int>(std::floor(H - s * (cy + h / 2))),
               static_cast<int>(std::ceil(W + s * (cx + w / 2))) - 1,
               static_cast<int>(std::ceil(H - s * (cy - h / 2))) - 1};
  }
  // `b` is drawn, inside the window, within `outer` and covers at least
  // `share` of its width and height (a pixel of rounding allowed).
  static void ExpectWithin(const Box& b, const Box& outer, float share, const std::string& what) {
    ASSERT_FALSE(b.Empty()) << what << " is not drawn in the window";
    EXPECT_GE(b.left, std::max(0, outer.left - 1)) << what << " " << b << " in " << outer;
    EXPECT_LE(b.right, std::min<int>(Global::gameWidth - 1, outer.right + 1)) << what << " " << b << " in " << outer;
    EXPECT_GE(b.top, std::max(0, outer.top - 1)) << what << " " << b << " in " << outer;
    EXPECT_LE(b.bottom, std::min<int>(Global::gameHeight - 1, outer.bottom + 1)) << what << " " << b << " in " << outer;
    EXPECT_GE(b.Width() + 1, share * outer.Width()) << what << " " << b << " in " << outer;
    EXPECT_GE(b.Height() + 1, share * outer.Height()) << what << " " << b << " in " << outer;
  }
  static bool Apart(const Box& a, const Box& b) {
    return a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
  }
  static GameObject* Named(const std::string& name) { return GameObjectFactory::Instance().FindByName(name); }
  static bool HasGL() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    return Picture(rgba, w, h);
  }
};

// The HUD keeps to the top left corner, whole; the pause strip slides in
// below it without covering the portrait; the red pointer clicks with its tip.
class HudLayoutTest : public ScreenLayoutTest {};
TEST_P(HudLayoutTest, HudAndPauseMenuFitTheWindow) {
  LiveGame game(GetParam().w, GetParam().h);
  ASSERT_TRUE(game.StartLevel());
  if (!HasGL()) GTEST_SKIP() << "no GL on this machine";
  GameObject* hud = Named("HUD");
  ASSERT_NE(hud, nullptr);
  // The frame, 520 x 160 about (-660, 430) on the design screen, and the
  // plate on its focus slot, reaching x -282.
  const Box frame = Drawn({hud});
  ExpectWithin(frame, Expected(-601.0f, 430.0f, 638.0f, 160.0f), 0.9f, "the HUD");

  // The health bar fills its slot (374 x 34 at (-600, 460)) at full health
  // and keeps the slot's left end at every other.
  const std::vector<SpriteComponent*> hudSprites = hud->GetSpriteComponents();
  ASSERT_EQ(hudSprites.size(), 6u);
  ExpectWithin(Drawn(std::vector<SpriteComponent*>{hudSprites[1], hudSprites[5]}), Expected(-600.0f, 460.0f, 374.0f, 34.0f), 0.99f,
               "the full health bar");
  BaseStatComponent* stats = LiveGame::PlayerStats();
  for (int hp = stats->maxHitpoint; hp >= 1; --hp) {
    stats->hitpoint = hp;
    game.Frame();
    const Matrix4& bar = hudSprites[1]->modelView;
    EXPECT_FLOAT_EQ(bar.At(0, 3) - bar.At(0, 0) / 2.0f, 787.0f) << hp;
    EXPECT_FLOAT_EQ(bar.At(0, 0), 374.0f * hp / stats->maxHitpoint) << hp;
  }
  stats->hitpoint = stats->maxHitpoint;

  // The energy marker flashes every 1.5 s (and its flash's length).
  auto* marker = dynamic_cast<AnimationSpriteCom*>(hudSprites[2]);
  ASSERT_NE(marker, nullptr) << "the third HUD sprite is not the animated energy marker";
  for (int flash = 0; flash < 2; ++flash) {
    EXPECT_TRUE(game.Until([&] { return marker->GetCurrentAnimationName() == "flash"; }, 100)) << flash;
    EXPECT_TRUE(game.Until([&] { return marker->GetCurrentAnimationName() == "idle"; }, 60)) << flash;
  }

  game.Tap("ESCAPE");
  game.Frames(60);
  ASSERT_TRUE(LiveGame::Paused());
  const Box strip = Drawn({Named("PauseMenuBG")});
  ExpectWithin(strip, Expected(0.0f, 285.0f, 1780.0f, 120.0f), 0.9f, "the pause strip");
  EXPECT_GT(strip.top, frame.bottom) << "the strip " << strip << " covers the HUD " << frame;
  for (const char* name : {"PauseButtonResume", "PauseButtonMainMenu"})
    ExpectWithin(Drawn({Named(name)}), strip, 0.0f, name);

  // The pointer's tip is the rightmost point of the arrow, on its middle row.
  const float s = ScreenLayout::Scale();
  const int mx = static_cast<int>(GetParam().w / 2 + 100 * s), my = static_cast<int>(GetParam().h / 2 + 50 * s);
  game.Send("move " + std::to_string(mx) + " " + std::to_string(my));
  game.Frames(2);
  const Box pointer = Drawn({Named("PauseCursor")});
  ASSERT_FALSE(pointer.Empty());
  EXPECT_NEAR(pointer.right, mx, 1.0f + s) << pointer;
  EXPECT_NEAR((pointer.top + pointer.bottom) / 2.0f, my, 1.0f + s) << pointer;
}

// The main menu's button row stands inside the window; the quit confirmation
// opens below the title, and nothing behind it shows through.
class MenuLayoutTest : public ScreenLayoutTest {};
TEST_P(MenuLayoutTest, MainMenuAndItsQuitConfirmationFitTheWindow) {
  LiveGame game(GetParam().w, GetParam().h);
  Global::mainMenuFlash = true;
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
  auto* menu = dynamic_cast<MainMenuState*>(StateManager::Instance().mainState);
  ASSERT_NE(menu, nullptr);
  game.Frames(3);
  game.Tap("SPACE");
  ASSERT_TRUE(game.Until([&] { return menu->currentPhase == menu->phases[4].get(); }));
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
  ASSERT_TRUE(game.Until([&] { return menu->currentPanel->phase == MenuPhase::RUN; }));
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

// The score board, its boxes apart from each other, unrolls and rolls up
// at the view's centre, wherever the camera is.
class BoardLayoutTest : public ScreenLayoutTest {};
TEST_P(BoardLayoutTest, ScoreBoardFitsAndRollsUpWhereItStood) {
  LiveGame game(GetParam().w, GetParam().h);
  ASSERT_TRUE(game.StartLevel());
  if (!HasGL()) GTEST_SKIP() << "no GL on this machine";
  // Far from the world's origin, as at a level's end.
  LiveGame::Player()->SetPositionX(LiveGame::Player()->GetPosition().x + 2500.0f);
  game.Frames(90);
  ScoreManager& score = ScoreManager::Instance();
  score.step = SCORE_WAIT_PLAYER;
  ASSERT_TRUE(game.Until([&] { return score.continueReady; }, 3000));
  // The prompt blinks: look while it shows.
  ASSERT_TRUE(game.Until([&] { return score.continueButton->GetSpriteComponents()[0]->alpha > 0.8f; }));
  const Box board = Drawn({score.scoreBoard});
  ExpectWithin(board, Expected(0.0f, 0.0f, 900.0f, 679.0f), 0.8f, "the board");
  const std::vector<std::pair<const char*, GameObject*>> parts = {{"heading", score.scoreHeader},
                                                                  {"foes", score.killedLabel},
                                                                  {"time", score.timeLabel},
                                                                  {"souls", score.orbLabel},
                                                                  {"continue", score.continueButton}};
  std::vector<Box> boxes;
  for (const auto& [name, object] : parts) {
    boxes.push_back(Drawn({object}));
    ExpectWithin(boxes.back(), board, 0.0f, name);
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_TRUE(Apart(boxes[i], boxes[j])) << parts[i].first << " " << boxes[i] << " touches " << parts[j].first
                                             << " " << boxes[j];

  game.Tap("SPACE");
  ASSERT_TRUE(game.Until([&] { return score.scoreBoardOut != nullptr; }));
  game.Frame();
  const Box rolling = Drawn({score.scoreBoardOut});
  ExpectWithin(rolling, board, 0.3f, "the rolling board");
  EXPECT_NEAR((rolling.left + rolling.right) / 2.0f, (board.left + board.right) / 2.0f, 2.0f);
}

std::string SizeName(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}
// The shipped size, the common smaller ones and the smallest the game is
// played at; the slow board run at two of them.
INSTANTIATE_TEST_SUITE_P(WindowSizes, MenuLayoutTest,
                         testing::Values(Size{1920, 1080}, Size{1280, 720}, Size{1366, 768}, Size{640, 360}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(WindowSizes, HudLayoutTest,
                         testing::Values(Size{1920, 1080}, Size{1366, 768}, Size{640, 360}), SizeName);
INSTANTIATE_TEST_SUITE_P(WindowSizes, BoardLayoutTest, testing::Values(Size{1280, 720}, Size{640, 360}),
                         SizeName);

}  // namespace

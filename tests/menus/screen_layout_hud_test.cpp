#include "gameplay/BaseStatComponent.h"
#include "render/AnimationSpriteCom.h"
#include "tests/menus/ScreenLayoutTestWorld.h"

namespace {

using namespace screen_layout;

// The HUD keeps to the top left corner, whole; the pause strip slides in
// below it without covering the portrait; the red pointer clicks with its tip.
class HudLayoutTest : public ScreenLayoutTestWorld {};
TEST_P(HudLayoutTest, HudAndPauseMenuFitTheWindow) {
  LiveGame game(GetParam().w, GetParam().h);
  ASSERT_TRUE(game.StartLevel());
  if (!HasGL()) GTEST_SKIP() << "no GL on this machine";
  GameObject* hud = Named("HUD");
  ASSERT_NE(hud, nullptr);
  // The frame, 520 x 160 about (-660, 430) on the design screen, whose
  // tallest part is the portrait's circle (132 high, the figure inside it),
  // and the plate on its focus slot, reaching x -282.
  const Box frame = Drawn({hud});
  ExpectWithin(frame, Expected(-601.0f, 430.0f, 638.0f, 136.0f), 0.9f, "the HUD");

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
    EXPECT_TRUE(game.RunUntil([&] { return marker->GetCurrentAnimationName() == "flash"; }, 100)) << flash;
    EXPECT_TRUE(game.RunUntil([&] { return marker->GetCurrentAnimationName() == "idle"; }, 60)) << flash;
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

// A window of half the design size and the smallest the game is played at.
INSTANTIATE_TEST_SUITE_P(WindowSizes, HudLayoutTest, testing::Values(Size{960, 540}, Size{640, 360}), SizeName);

}  // namespace

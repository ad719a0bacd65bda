/*
 * Sets the player's stats directly, runs frames and reads the result from the matrices of the HUD
 * sprites, where At(0, 0) is the width and At(0, 3) the x position of the centre. The sprites are
 * found by their position in the component list of the HUD object, so reordering its sprites
 * breaks these tests.
 */
#include "gameplay/BaseStatComponent.h"
#include "render/SpriteComponent.h"
#include "tests/gamestate/GameStateTestWorld.h"

namespace {

using GameStateHud = GameStateTestWorld;

TEST_F(GameStateHud, HealthBarKeepsItsLeftEnd) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  auto* stats = state->player->GetComponent<BaseStatComponent>();
  ASSERT_NE(stats, nullptr);
  ASSERT_EQ(stats->maxHitpoint, 10);
  SpriteComponent* bar = state->hud->GetSpriteComponents()[1];
  for (const int hp : {10, 5, 1, 0}) {
    stats->hitpoint = hp;
    Frame();
    // For 5 of 10 hit points the width is 200 and the centre -400, so the left end is -400 - 100 =
    // -500, the same as for the full bar.
    const float r = hp / 10.0f;
    EXPECT_FLOAT_EQ(bar->modelView.At(0, 0), 400.0f * r) << hp;
    EXPECT_FLOAT_EQ(bar->modelView.At(0, 3), -300.0f - (1.0f - r) * 200.0f) << hp;
    EXPECT_FLOAT_EQ(bar->modelView.At(0, 3) - bar->modelView.At(0, 0) / 2.0f, -500.0f) << hp;
  }
}

TEST_F(GameStateHud, EnergyMarkerTargets) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  auto* stats = state->player->GetComponent<BaseStatComponent>();
  SpriteComponent* marker = state->hud->GetSpriteComponents()[2];
  const struct {
    int energy;
    float x;
  } cases[] = {{0, 1150.0f}, {1, 1120.0f}, {8, 940.625f}, {9, 906.0f}, {14, 906.0f}, {3, 1068.75f}};
  for (const auto& c : cases) {
    stats->energy = c.energy;
    Frame();
    // Nine frames make 0.15 s, enough for the tween to end. From 1 to 8 energy the targets lie
    // 25.625 apart, so 3 gives 1120 - 51.25 = 1068.75; 9 and above share 906.
    for (int i = 0; i < 8; ++i) Frame();  // the 0.1 s tween
    EXPECT_FLOAT_EQ(marker->modelView.At(0, 3), c.x) << c.energy;
  }
}

TEST_F(GameStateHud, DamageTrailWaitsThenShrinksAndSnapsOnHeal) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  auto* stats = state->player->GetComponent<BaseStatComponent>();
  SpriteComponent* trail = state->hud->GetSpriteComponents()[5];
  stats->hitpoint = 5;
  // At 60 frames per second the delay ends near frame 300. The next 20 frames reach 310, so about
  // ten of them shrink the trail, to roughly 0.99.
  Frames(290);  // under the 5 s delay
  EXPECT_FLOAT_EQ(trail->modelView.At(0, 0), 400.0f);
  EXPECT_FLOAT_EQ(state->trailRatio, 1.0f);
  EXPECT_FLOAT_EQ(trail->tintAmount, 0.005f);
  Frames(20);  // past it: 0.001 of the width per frame
  EXPECT_LT(state->trailRatio, 1.0f);
  EXPECT_GT(state->trailRatio, 0.98f);
  EXPECT_FLOAT_EQ(trail->modelView.At(0, 0), 400.0f * state->trailRatio);
  EXPECT_FLOAT_EQ(trail->modelView.At(0, 3), -300.0f - (1.0f - state->trailRatio) * 200.0f);

  // A heal above the trail: it snaps to the ratio and waits 5 s again.
  stats->hitpoint = 10;
  Frame();
  EXPECT_FLOAT_EQ(state->trailRatio, 1.0f);
  EXPECT_NEAR(state->trailDelay, 5.0f, 1e-4f);
}

TEST_F(GameStateHud, TrailBlinksEveryFourthFrame) {
  GameState* state = Start();
  ASSERT_NE(state, nullptr);
  SpriteComponent* trail = state->hud->GetSpriteComponents()[5];
  std::vector<float> blue;
  for (int i = 0; i < 12; ++i) {
    Frame();
    blue.push_back(trail->tint.z);
  }
  // The colour switches on frames 4, 8 and 12, so the first run is three frames long.
  const std::vector<float> expected = {0, 0, 0, 150, 150, 150, 150, 0, 0, 0, 0, 150};
  EXPECT_EQ(blue, expected);
}

}  // namespace

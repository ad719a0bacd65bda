#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LevelFactory.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "tests/support/LiveGame.h"

namespace {

struct Spot {
  int index;
  Vector2D at;
};

// A restart after a death brings her back at the last lit checkpoint: on
// every shipped level, each checkpoint that can be lit must give her back
// standing on the floor where it stands, alive, not buried in the ground and
// pushed aside (beside a pit that sent her down on every revive).
TEST(ShippedCheckpoints, EveryCheckpointRevivesHerStandingWhereItStands) {
  LiveGame game(640, 360, LiveGame::Start::Gameplay);
  GameState* state = LiveGame::Game();
  ASSERT_NE(state, nullptr);
  for (const char* level : {"prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                            "prefab/level2_2.json", "prefab/level2_3.json", "prefab/level_boss.json"}) {
    state->GoToLevel(level);
    game.Frame();
    ASSERT_EQ(state->levelPath, level);
    std::vector<Spot> spots;
    const auto& records = LevelFactory::Instance().checkpoints;
    for (size_t k = 0; k + 1 < records.size(); ++k)
      spots.push_back({static_cast<int>(k + 1), Vector2D(records[k].x, records[k].y)});
    ASSERT_FALSE(spots.empty()) << level;

    for (const Spot& spot : spots) {
      SCOPED_TRACE(std::string(level) + " checkpoint " + std::to_string(spot.index));
      state->checkpoint = spot.at;
      state->checkpointIndex = spot.index;
      state->pendingLevel = state->levelPath;  // what Restart asks for
      game.Frame();
      ASSERT_TRUE(game.RunUntil(LiveGame::PlayerInControl, 1500));
      const Vector2D revived = state->player->GetPosition();
      game.Frames(90);  // time to fall, had she been put over nothing
      const Vector2D after = state->player->GetPosition();
      EXPECT_FALSE(Global::playerDead);
      EXPECT_NEAR(revived.x, spot.at.x, 1.0f);
      EXPECT_NEAR(revived.y, spot.at.y, 1.0f);
      EXPECT_NEAR(after.x, spot.at.x, 1.0f);
      EXPECT_NEAR(after.y, spot.at.y, 1.0f);
      const auto* move = state->player->GetComponent<PlayerMoveBehaviour>();
      ASSERT_NE(move, nullptr);
      EXPECT_TRUE(move->grounded);
      EXPECT_EQ(state->checkpointIndex, spot.index);  // lit again on arrival
    }
  }
}

}  // namespace

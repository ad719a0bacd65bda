#include "flow/ScoreManager.h"
#include "tests/menus/ScreenLayoutTestWorld.h"

namespace {

using namespace screen_layout;

// The score board, its boxes apart from each other, unrolls and rolls up
// at the view's centre, wherever the camera is.
class BoardLayoutTest : public ScreenLayoutTestWorld {};
TEST_P(BoardLayoutTest, ScoreBoardFitsAndRollsUpWhereItStood) {
  LiveGame game(GetParam().w, GetParam().h);
  ASSERT_TRUE(game.StartLevel());
  if (!HasGL()) GTEST_SKIP() << "no GL on this machine";
  // Far from the world's origin, as at a level's end.
  LiveGame::Player()->SetPositionX(LiveGame::Player()->GetPosition().x + 2500.0f);
  game.Frames(90);
  ScoreManager& score = ScoreManager::Instance();
  score.step = SCORE_WAIT_PLAYER;
  ASSERT_TRUE(game.RunUntil([&] { return score.step == SCORE_COUNT_UP; }, 3000));
  game.Tap("SPACE");  // the count-up skipped: every box shows at once
  ASSERT_TRUE(game.RunUntil([&] { return score.continueReady; }, 3000));
  // The prompt blinks: look while it shows.
  ASSERT_TRUE(game.RunUntil([&] { return score.continueButton->GetSpriteComponents()[0]->alpha > 0.8f; }));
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
  ASSERT_TRUE(game.RunUntil([&] { return score.scoreBoardOut != nullptr; }));
  game.Frame();
  const Box rolling = Drawn({score.scoreBoardOut});
  ExpectWithin(rolling, board, 0.3f, "the rolling board");
  EXPECT_NEAR((rolling.left + rolling.right) / 2.0f, (board.left + board.right) / 2.0f, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BoardLayoutTest, testing::Values(Size{960, 540}, Size{640, 360}), SizeName);

}  // namespace

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/FlowRun.h"

namespace {

// Taps a key every `period` frames from `from` to `to`: down for two frames.
std::string Taps(const std::string& key, long from, long to, long period) {
  std::string out;
  for (long f = from; f < to; f += period)
    out += std::to_string(f) + " down " + key + "\n" + std::to_string(f + 2) + " up " + key + "\n";
  return out;
}

long FirstFrameOf(const std::vector<std::string>& changes, const std::string& states) {
  for (const std::string& c : changes) {
    if (c.substr(c.find(' ') + 1) == states) return std::stol(c);
  }
  return -1;
}

bool Has(const std::vector<std::string>& trace, const std::string& line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// No input until the menu: both logos, the whole movie with its sound, then
// Enter on the menu starts the game.
TEST(FlowEndToEnd, NormalStartGoesFromTheLogosThroughTheMovieToTheMenuAndIntoTheGame) {
  FlowRun run(false);
  const std::vector<std::string> trace = run.Play(3000, Taps("RETURN", 1900, 2900, 60));
  const std::vector<std::string> changes = FlowRun::StateChanges(trace);
  std::vector<std::string> names = FlowRun::Names(changes);
  names.resize(std::min<size_t>(names.size(), 4));
  EXPECT_EQ(names, (std::vector<std::string>{"SplashState", "VideoState", "MainMenuState", "GameState"}))
      << testing::PrintToString(changes);
  // 17 s of logos at 60 frames a second.
  EXPECT_EQ(FirstFrameOf(changes, "VideoState"), 1020);
  EXPECT_TRUE(Has(trace, "1020 music Resources/Video/InGameAudio.ogg 0.5"));
  // The movie plays by itself for exactly its ten seconds on the game's clock,
  // however fast its decoding keeps up.
  EXPECT_EQ(FirstFrameOf(changes, "MainMenuState") - 1020, 600);
}

// A level whose end says "victory": the ending screen over the level, then
// the main menu, with the logos and the movie skipped on the way in.
TEST(FlowEndToEnd, LastCheckpointShowsTheVictoryScreenAndThenTheMenu) {
  FlowRun run(true);
  std::string input = "100 down ESCAPE\n102 up ESCAPE\n";  // the first logo goes; the second fades in from 10 s
  input += "160 ldown\n162 lup\n";                          // stage 2: the movie
  input += "200 down SPACE\n220 up SPACE\n";                // held: the movie ends
  input += Taps("RETURN", 300, 1200, 60);
  input += "1200 down D\n";  // walk to the level end, and hold through the ending screen
  input += Taps("SPACE", 1200, 4000, 45);
  const std::vector<std::string> trace = run.Play(4200, input);
  const std::vector<std::string> changes = FlowRun::StateChanges(trace);
  const long victory = FirstFrameOf(changes, "GameState VictoryState");
  ASSERT_GT(victory, 0) << testing::PrintToString(changes);
  EXPECT_TRUE(Has(trace, std::to_string(victory) + " music Resources/Audio/SEASIDE.wav 0.4"));
  const long menu = changes.back().substr(changes.back().find(' ') + 1) == "MainMenuState" ? std::stol(changes.back()) : -1;
  // At least the ending's half-second wait, with the key held throughout.
  EXPECT_GE(menu - victory, 30) << testing::PrintToString(changes);
  EXPECT_TRUE(Has(trace, std::to_string(victory + 2) + " sound Resources/Audio/SCORESHAKE.wav 0.5"));
}

}  // namespace

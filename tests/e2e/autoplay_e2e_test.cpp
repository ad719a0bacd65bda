// The shipped game played from launch by the scripted player, through input
// only: the logos, the movie, the menu, every level in order with its score
// board, the boss, the victory screen and the menu again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/Logger.h"
#include "tests/support/TestPaths.h"
#include "tools/scripted/AutoPlayer.h"
#include "tools/scripted/ScriptedRunner.h"

namespace {

const std::vector<std::string> kShippedOrder = {"level1_1", "level1_2", "level2_1",
                                                "level2_2", "level2_3", "level_boss"};

// Frame budgets of the whole runs, from launch to the menu after the victory
// screen, each the measured run with about a quarter on top: the plain run
// takes 27 963 frames (its six levels 26 666), the one with focus mode at
// every chance and a restart in every level 31 913, the one that dies in the
// first level on purpose and plays again from the menu 29 903.
constexpr long kWholeRunFrames = 36000;
constexpr long kFocusAndRestartRunFrames = 40000;
constexpr long kDeathRunFrames = 38000;
#if defined(__SANITIZE_ADDRESS__)
// One whole run under the sanitizers is enough for the CI's time.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Upper bound of the time from touching a level's end to the board's count.
constexpr float kDoorSeconds = 4.0f;

// A copy of the shipped data folder, settings and all: the view, and with it
// the ambush arenas, as wide as a player has them. Headless, nothing is drawn.
class GameRun {
 public:
  explicit GameRun(AutoPlayStyle style) : player(style) {
    CopyDataFolder(std::string(KIRIBANE_SOURCE_DIR) + "/game", data.Path());
  }

  // Moves the end of a shipped level in the copy to `x`, leading to `next`
  // ("victory" or a level file), with no other checkpoint on the way.
  void EndLevelAt(const std::string& level, float x, const std::string& next) {
    const std::string path = data.File("prefab/" + level + ".json");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_TRUE(doc.IsObject()) << path;
    auto& a = doc.GetAllocator();
    rapidjson::Value end(rapidjson::kObjectType);
    end.AddMember("ID", 1, a);
    end.AddMember("NextLevel", rapidjson::Value(next.c_str(), a), a);
    end.AddMember("Src", "prefab/level_end.json", a);
    rapidjson::Value at(rapidjson::kArrayType);
    at.PushBack(x, a).PushBack(352, a).PushBack(0, a);
    end.AddMember("Position", at, a);
    rapidjson::Value list(rapidjson::kArrayType);
    list.PushBack(end, a);
    doc["Checkpoint"] = list;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    std::ofstream(path) << buffer.GetString();
  }

  // Plays up to `frames` frames; keeps the trace and the error and warning
  // lines of the log.
  void Play(long frames) {
    auto* sink = new LogSink;
    sink->levelMask = LOG_ERROR | LOG_WARNING;
    sink->file.open(work.File("log.txt"));
    Logger::Instance().AddSink(sink);
    std::vector<std::string> args = {"kiribane_scripted", "--data",       data.Path(),
                                     "--frames",          std::to_string(frames), "--autoplay",
                                     "--trace",           work.File("trace.txt")};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(RunScripted(static_cast<int>(argv.size()), argv.data(), &player), 0);
    std::filesystem::current_path(cwd);
    auto& sinks = Logger::Instance().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    delete sink;
    log = Lines(work.File("log.txt"));
    trace = Lines(work.File("trace.txt"));
  }

  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  // The states of each change, without the frame numbers.
  std::vector<std::string> StateNames() const {
    std::vector<std::string> names;
    for (const std::string& change : player.StateChanges()) names.push_back(change.substr(change.find(' ') + 1));
    return names;
  }

  // Log lines of content the code could not use, and every error.
  std::vector<std::string> ContentFaults() const {
    static const char* const kContract[] = {"not found", "has no", "could not be created"};
    std::vector<std::string> faults;
    for (const std::string& line : log) {
      bool fault = line.rfind("[ERROR]", 0) == 0;
      for (const char* words : kContract) fault = fault || line.find(words) != std::string::npos;
      if (fault) faults.push_back(line);
    }
    return faults;
  }

  // The state change that brings the main menu back after the launch's own.
  std::vector<std::string>::const_iterator MenuAgain() const {
    const std::vector<std::string>& changes = player.StateChanges();
    return std::find_if(changes.begin() + 3, changes.end(),
                        [](const std::string& c) { return c.ends_with(" MainMenuState"); });
  }

  std::vector<LevelRecord> Finished() const {
    std::vector<LevelRecord> done;
    for (const LevelRecord& r : player.Levels()) {
      if (r.finished) done.push_back(r);
    }
    return done;
  }

  std::string Table() const {
    std::string text;
    for (const LevelRecord& r : player.Levels()) {
      text += AutoPlayer::Describe(r) + ", restarts " + std::to_string(r.restarts) + ", focus " +
              std::to_string(r.focusUses) + " of " + std::to_string(r.focusTries) + " tries\n";
    }
    return text;
  }

  TempDir data;
  TempDir work;
  std::vector<std::string> options;  // more of kiribane_scripted's options
  AutoPlayer player;
  std::vector<std::string> log;
  std::vector<std::string> trace;
};

// What two openings of a level do not share, for a failure message.
std::string OpeningDifference(const std::vector<std::string>& first, const std::vector<std::string>& again) {
  std::string text;
  for (const auto& [side, from, other] : {std::tuple{"only at the first start: ", &first, &again},
                                          std::tuple{"only when begun again: ", &again, &first}}) {
    for (const std::string& line : *from) {
      if (std::find(other->begin(), other->end(), line) == other->end()) text += side + line + "\n";
    }
  }
  return text;
}

// Every level in the shipped order, each ended by its level-end object, and
// every score board showing what the run made.
void ExpectWholeGame(const GameRun& run) {
  const std::vector<LevelRecord> levels = run.Finished();
  std::vector<std::string> names;
  for (const LevelRecord& r : levels) names.push_back(r.level);
  EXPECT_EQ(names, kShippedOrder) << run.Table();
  for (const LevelRecord& r : levels) {
    SCOPED_TRACE(AutoPlayer::Describe(r));
    EXPECT_TRUE(r.reachedLevelEnd);
    EXPECT_EQ(r.boardKills, r.kills);
    EXPECT_EQ(r.boardPickups, r.pickups);
    // The board's clock also runs while the doors close over the level.
    EXPECT_GE(r.boardTime, static_cast<int>(r.seconds));
    EXPECT_LE(r.boardTime, r.seconds + kDoorSeconds);
  }
  EXPECT_TRUE(run.player.SawVictory());
  EXPECT_TRUE(run.player.Done()) << "still playing after the frame budget";
  const std::vector<std::string> states = run.StateNames();
  ASSERT_GE(states.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 4),
            (std::vector<std::string>{"SplashState", "VideoState", "MainMenuState", "GameState"}));
  EXPECT_NE(std::find(states.begin(), states.end(), "GameState VictoryState"), states.end());
  EXPECT_EQ(states.back(), "MainMenuState");
  EXPECT_EQ(run.ContentFaults(), std::vector<std::string>{});
}

// The same data give the same run: every state, sound and level line. Each
// run is a process of its own, as a player's launch is.
TEST(ScriptedPlayer, SameDataGiveTheSameRunFrameForFrame) {
  GameRun game(AutoPlayStyle{});
  std::vector<std::vector<std::string>> traces, outputs;
  for (int i = 0; i < 2; ++i) {
    const std::string trace = game.work.File("trace" + std::to_string(i) + ".txt");
    const std::string output = game.work.File("out" + std::to_string(i) + ".txt");
    const std::string command = std::string(KIRIBANE_SCRIPTED_BIN) + " --data " + game.data.Path() +
                                " --frames 2400 --autoplay --trace " + trace + " > " + output + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    traces.push_back(GameRun::Lines(trace));
    std::vector<std::string> levelLines;
    for (const std::string& line : GameRun::Lines(output)) {
      if (line.rfind("level", 0) == 0) levelLines.push_back(line);
    }
    outputs.push_back(levelLines);
  }
  ASSERT_GT(traces[0].size(), 2400u);
  EXPECT_TRUE(traces[0] == traces[1]) << "the runs part at line "
                                      << std::mismatch(traces[0].begin(), traces[0].end(), traces[1].begin(),
                                                       traces[1].end()).first - traces[0].begin();
  ASSERT_EQ(outputs[0].size(), 1u);
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(outputs[0][0].rfind("level1_1: frames ", 0), 0u) << outputs[0][0];
}

// The chaos style repeats by its seed and disrupts the game: two launches
// with one seed give one run (states, sounds, printed lines and exit code),
// another seed another one, and each pauses the game on its own. At a small
// window, for time.
TEST(ScriptedPlayer, TheChaosStyleRepeatsByItsSeedAndPausesTheGame) {
  GameRun game(AutoPlayStyle{});
  std::ofstream(game.data.File("Setting.json"))
      << R"({"width":480,"height":270,"fullscreen":false,"draw_debug":false,"cheats_enable":true})";
  struct Launch {
    int code = 0;
    std::vector<std::string> trace, output;
  };
  auto launch = [&](int seed, int i) {
    const std::string trace = game.work.File("chaos" + std::to_string(i) + ".txt");
    const std::string output = game.work.File("chaos-out" + std::to_string(i) + ".txt");
    const std::string command = std::string(KIRIBANE_SCRIPTED_BIN) + " --data " + game.data.Path() +
                                " --frames 2400 --autoplay-style chaos --seed " + std::to_string(seed) +
                                " --trace " + trace + " > " + output + " 2>/dev/null";
    Launch run;
    run.code = WEXITSTATUS(std::system(command.c_str()));
    run.trace = GameRun::Lines(trace);
    for (const std::string& line : GameRun::Lines(output)) {
      if (line.rfind("[", 0) != 0) run.output.push_back(line);
    }
    return run;
  };
  const Launch first = launch(7, 0), again = launch(7, 1), other = launch(8, 2);
  for (const Launch* run : {&first, &other}) {
    // Ran to its end, or stopped at a broken invariant and said so.
    ASSERT_TRUE(run->code == 0 || run->code == 3) << run->code;
    const bool said = std::any_of(run->output.begin(), run->output.end(), [](const std::string& line) {
      return line.find(": invariant ") != std::string::npos;
    });
    EXPECT_EQ(said, run->code == 3) << testing::PrintToString(run->output);
    EXPECT_TRUE(std::any_of(run->trace.begin(), run->trace.end(), [](const std::string& line) {
      return line.find(" GameState PauseState") != std::string::npos;
    })) << "never paused";
  }
  EXPECT_EQ(first.code, again.code);
  EXPECT_EQ(first.output, again.output);
  EXPECT_TRUE(first.trace == again.trace)
      << "the runs part at line "
      << std::mismatch(first.trace.begin(), first.trace.end(), again.trace.begin(), again.trace.end()).first -
             first.trace.begin();
  EXPECT_FALSE(first.trace == other.trace);
}

// Today's content: into the first level by the menus, and its first enemies
// struck down by strokes the player draws with the mouse.
TEST(ScriptedPlayer, GetsIntoTheFirstLevelAndStrikesItsEnemiesDown) {
  GameRun run(AutoPlayStyle{});
  run.Play(2600);
  const std::vector<std::string> states = run.StateNames();
  ASSERT_GE(states.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 4),
            (std::vector<std::string>{"SplashState", "VideoState", "MainMenuState", "GameState"}));
  ASSERT_FALSE(run.player.Levels().empty());
  const LevelRecord& first = run.player.Levels().front();
  EXPECT_EQ(first.level, "level1_1");
  EXPECT_GE(first.kills, 1) << run.Table();
  EXPECT_EQ(first.deaths, 0) << run.Table();
}

// The shipped first two levels, each ended early by its level-end object
// (before the ambush arena, which does not let her out yet), then the boss
// level and the victory screen: every board counts what she did, and the run
// ends at the menu.
TEST(ScriptedPlayer, ScoreBoardsShowWhatTheRunMadeOnTheShippedLevelsEndedEarly) {
  GameRun run(AutoPlayStyle{});
  run.EndLevelAt("level1_1", 6000.0f, "prefab/level1_2.json");
  run.EndLevelAt("level1_2", 3300.0f, "prefab/level_boss.json");
  run.Play(12000);
  std::vector<std::string> names;
  for (const LevelRecord& r : run.Finished()) names.push_back(r.level);
  ASSERT_EQ(names, (std::vector<std::string>{"level1_1", "level1_2", "level_boss"})) << run.Table();
  SCOPED_TRACE(run.Table());
  EXPECT_GE(run.Finished().front().kills, 1) << "a Kappa called up on the way";
  for (const LevelRecord& r : run.Finished()) {
    EXPECT_TRUE(r.reachedLevelEnd) << r.level;
    EXPECT_EQ(r.boardKills, r.kills) << r.level;
    EXPECT_EQ(r.boardPickups, r.pickups) << r.level;
    EXPECT_GE(r.boardTime, static_cast<int>(r.seconds)) << r.level;
    EXPECT_LE(r.boardTime, r.seconds + kDoorSeconds) << r.level;
  }
  EXPECT_TRUE(run.player.SawVictory());
  EXPECT_TRUE(run.player.Done());
  const std::vector<std::string> states = run.StateNames();
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front(), "SplashState");
  EXPECT_EQ(states.back(), "MainMenuState");
}

// The same levels, the first two ended early, with a pause and restart in each
// and focus mode at every chance (these levels seldom give her the energy for
// it; the whole-game run below counts its uses); and a run that dies in level 1-1 on purpose,
// goes to the main menu from the game-over screen and plays again.
TEST(ScriptedPlayer, RestartsFromThePauseMenuAndComesBackFromADeathOnTheShippedLevelsEndedEarly) {
  if (kSanitized) GTEST_SKIP() << "one run under the sanitizers is enough";
  const struct {
    AutoPlayStyle style;
    int restarts;  // of level 1-1
    int deaths;
    long menus;  // main-menu visits
  } cases[] = {
      {{.focusAtEveryChance = true, .pauseRestartEveryLevel = true}, 1, 0, 2},
      {{.dieOnceInFirstLevel = true}, 1, 1, 3},
  };
  for (const auto& c : cases) {
    GameRun run(c.style);
    run.EndLevelAt("level1_1", 6000.0f, "prefab/level1_2.json");
    run.EndLevelAt("level1_2", 3300.0f, "prefab/level_boss.json");
    run.Play(20000);
    SCOPED_TRACE(run.Table());
    std::vector<std::string> names;
    for (const LevelRecord& r : run.Finished()) names.push_back(r.level);
    ASSERT_EQ(names, (std::vector<std::string>{"level1_1", "level1_2", "level_boss"}));
    const std::vector<LevelRecord> levels = run.Finished();
    EXPECT_EQ(levels.front().restarts, c.restarts);
    EXPECT_EQ(levels.front().deaths, c.deaths);
    if (c.style.pauseRestartEveryLevel) {
      EXPECT_EQ(levels.back().restarts, 1);
    }
    for (const LevelRecord& r : levels) {
      EXPECT_TRUE(r.reachedLevelEnd) << r.level;
      EXPECT_EQ(r.boardKills, r.kills) << r.level;
      EXPECT_EQ(r.boardPickups, r.pickups) << r.level;
      EXPECT_GE(r.boardTime, static_cast<int>(r.seconds)) << r.level;
      EXPECT_LE(r.boardTime, r.seconds + kDoorSeconds) << r.level;
    }
    const std::vector<std::string> states = run.StateNames();
    EXPECT_EQ(std::count(states.begin(), states.end(), "MainMenuState"), c.menus);
    EXPECT_EQ(c.style.pauseRestartEveryLevel,
              std::find(states.begin(), states.end(), "GameState PauseState") != states.end());
    EXPECT_TRUE(run.player.Done());
  }
}

// A chaos run's trip to the main menu, at the design screen's size and at a
// smaller window, where the menus are drawn scaled about the view centre.
// Once Yes was chosen the player asked for the pause again over the closing
// doors, and each pause held them: the pause opened and closed every 88
// frames for ever (seed 1 from frame 2404). Below the design size it also
// pointed beside the buttons and walked the strip with the keys instead.
TEST(ScriptedPlayer, ChaosTripToTheMainMenuIsCarriedOutAtEveryWindowSize) {
  if (kSanitized) GTEST_SKIP() << "the chaos seeds run under the sanitizers";
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{960, 540}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    GameRun run(AutoPlayStyle{.chaos = true, .seed = 1});
    std::ofstream(run.data.File("Setting.json"))
        << R"({"width":)" << width << R"(,"height":)" << height
        << R"(,"fullscreen":false,"draw_debug":false,"cheats_enable":true})";
    run.options = {"--draw-scale", "0.125"};
    run.Play(3400);
    const std::vector<std::string>& changes = run.player.StateChanges();
    const auto menu = run.MenuAgain();
    ASSERT_TRUE(menu != changes.end()) << "the main menu never came back";
    // The pause the trip was chosen in, and the frame it closed.
    const auto closed = menu - 1;
    ASSERT_TRUE(closed > changes.begin() && (closed - 1)->ends_with(" GameState PauseState")) << *closed;
    const long pauseFrames = std::stol(*closed) - std::stol(*(closed - 1));
    // Strip, question and their closing take about 245 frames when pointed at.
    EXPECT_LT(pauseFrames, 350) << "the choice was walked to with the keys";
  }
}

// Back at the menu from the pause, the mouse rests where the pause menu's
// button was, on the menu's Quit: the scripted player points at Play before
// it presses Enter, or it opens the question and closes it for ever (chaos
// seed 53 did, at the shipped window).
TEST(ScriptedPlayer, ChaosTripToTheMainMenuPlaysOnWhereverTheMouseRests) {
  if (kSanitized) GTEST_SKIP() << "the chaos seeds run under the sanitizers";
  GameRun run(AutoPlayStyle{.chaos = true, .seed = 53});
  run.options = {"--draw-scale", "0.125"};
  run.Play(4600);
  const std::vector<std::string>& changes = run.player.StateChanges();
  const auto menu = run.MenuAgain();
  ASSERT_TRUE(menu != changes.end()) << "the main menu never came back";
  EXPECT_TRUE(std::any_of(menu, changes.end(), [](const std::string& c) { return c.ends_with(" GameState"); }))
      << "no level after the menu came back at " << *menu;
}

// A scaled drawing plays the same run, frame for frame, into a smaller
// picture: the game, its view and the mouse keep the window's size. Each run
// is a process of its own, drawn for real (the runs in this process draw
// nothing), at a small window for time.
TEST(ScriptedPlayer, ADrawScaleGivesTheSameRunInASmallerPicture) {
  GameRun game(AutoPlayStyle{});
  std::ofstream(game.data.File("Setting.json"))
      << R"({"width":640,"height":360,"fullscreen":false,"draw_debug":false,"cheats_enable":true})";
  std::vector<std::vector<std::string>> traces;
  for (const auto& [scale, width, height] : {std::tuple{"1", 640u, 360u}, std::tuple{"0.5", 320u, 180u}}) {
    SCOPED_TRACE(scale);
    const std::string trace = game.work.File(std::string("trace") + scale + ".txt");
    const std::string shot = game.work.File(std::string("shot") + scale + ".png");
    const std::string command = std::string("env -u KIRIBANE_HEADLESS ") + KIRIBANE_SCRIPTED_BIN + " --data " +
                                game.data.Path() + " --frames 900 --autoplay-style chaos --seed 3 --draw-scale " +
                                scale + " --trace " + trace + " --shot 800:" + shot + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    traces.push_back(GameRun::Lines(trace));
    // A PNG's size is in its header chunk, big-endian, from byte 16.
    std::ifstream png(shot, std::ios::binary);
    unsigned char header[24] = {};
    ASSERT_TRUE(png.read(reinterpret_cast<char*>(header), sizeof header)) << "no picture at " << shot;
    const auto word = [&](int at) {
      return static_cast<unsigned>(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    EXPECT_EQ(word(16), width);
    EXPECT_EQ(word(20), height);
  }
  ASSERT_GT(traces[0].size(), 900u);
  EXPECT_TRUE(traces[0] == traces[1]) << "the runs part at line "
                                      << std::mismatch(traces[0].begin(), traces[0].end(), traces[1].begin(),
                                                       traces[1].end()).first - traces[0].begin();
}

TEST(ScriptedPlayer, FinishesTheShippedGame) {
  GameRun run(AutoPlayStyle{});
  run.Play(kWholeRunFrames);
  ExpectWholeGame(run);
  for (const LevelRecord& r : run.Finished()) EXPECT_EQ(r.deaths, 0) << AutoPlayer::Describe(r);
}

// Focus mode at every chance and a pause and restart in every level: each
// restart begins the level afresh (the boards count the last attempt only),
// and every focus mode she asks for starts and ends. Where a level never gives
// her the three soul orbs with an enemy in view, she has no chance to use it.
TEST(ScriptedPlayer, FinishesTheGameWithFocusAndARestartInEveryLevel) {
  if (kSanitized) GTEST_SKIP() << "one whole run under the sanitizers is enough";
  GameRun run(AutoPlayStyle{.focusAtEveryChance = true, .pauseRestartEveryLevel = true});
  run.Play(kFocusAndRestartRunFrames);
  ExpectWholeGame(run);
  int focusUses = 0;
  for (const LevelRecord& r : run.Finished()) {
    SCOPED_TRACE(AutoPlayer::Describe(r));
    // A death (the heroine can die now) revives her, which counts as one more start.
    EXPECT_EQ(r.restarts, 1 + r.deaths);
    ASSERT_EQ(r.openings.size(), 2u + static_cast<size_t>(r.deaths));
    EXPECT_TRUE(r.openings[1] == r.openings[0] || r.deaths > 0) << OpeningDifference(r.openings[0], r.openings[1]);
    if (r.focusTries > 0) {
      EXPECT_GE(r.focusUses, 1);
    }
    focusUses += r.focusUses;
  }
  EXPECT_GE(focusUses, 1) << run.Table();
  const std::vector<std::string> states = run.StateNames();
  EXPECT_EQ(std::count(states.begin(), states.end(), "GameState PauseState"),
            static_cast<long>(kShippedOrder.size()));
}

// Death in level 1-1 on purpose, Main menu on the game-over screen, then the
// whole game from the menu.
TEST(ScriptedPlayer, DiesInTheFirstLevelGoesToTheMenuAndThenFinishes) {
  if (kSanitized) GTEST_SKIP() << "one whole run under the sanitizers is enough";
  GameRun run(AutoPlayStyle{.dieOnceInFirstLevel = true});
  run.Play(kDeathRunFrames);
  ExpectWholeGame(run);
  ASSERT_FALSE(run.player.Levels().empty());
  EXPECT_EQ(run.player.Levels().front().deaths, 1);
  const std::vector<std::vector<std::string>>& openings = run.player.Levels().front().openings;
  ASSERT_EQ(openings.size(), 2u);
  EXPECT_TRUE(openings[1] == openings[0]) << OpeningDifference(openings[0], openings[1]);
  const std::vector<std::string> states = run.StateNames();
  const long menus = std::count(states.begin(), states.end(), "MainMenuState");
  EXPECT_EQ(menus, 3) << "the menu at launch, after the death and after the victory";
}

}  // namespace

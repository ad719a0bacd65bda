// Plays the shipped data folder as a player would, from the logos through the
// menu and its panels, every level and the ending, and fails on every line in
// which the code says that the content lacks something it looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Logger.h"
#include "tests/support/TestPaths.h"
#include "tools/scripted/ScriptedRunner.h"

namespace {

// What the code logs when content lacks what it looks up.
bool ReportsMissingContent(const std::string& line) {
  const bool hasNo = line.find("has no") != std::string::npos;
  return line.find("not found") != std::string::npos || line.find("could not be created") != std::string::npos ||
         line.find("has no sprite to hide") != std::string::npos ||
         (hasNo && line.find("animation") != std::string::npos);
}

// Known gaps in content that is being mended elsewhere: parts of a line that
// may still show up. Empty it as they are fixed; nothing else belongs here.
const std::vector<std::string> kKnownGaps = {};

bool KnownGap(const std::string& line) {
  return std::any_of(kKnownGaps.begin(), kKnownGaps.end(),
                     [&](const std::string& gap) { return line.find(gap) != std::string::npos; });
}

// Input lines for the scripted runner, in client pixels of the shipped
// 1920 x 1080 window (the view centre is at 960, 540).
class Script {
 public:
  void Key(long frame, const std::string& key, long held = 2) {
    Add(frame, "down " + key);
    Add(frame + held, "up " + key);
  }
  void Down(long frame, const std::string& what) { Add(frame, "down " + what); }
  void Up(long frame, const std::string& what) { Add(frame, "up " + what); }
  void Raw(long frame, const std::string& event) { Add(frame, event); }
  // A stroke in front of the heroine, who stands left of the centre's
  // bottom half on a flat stretch.
  void Slash(long frame) {
    Add(frame, "move 1000 690");
    Add(frame + 1, "ldown");
    for (int k = 1; k <= 4; ++k) Add(frame + 1 + 2 * k, "move " + std::to_string(1000 + 70 * k) + " 690");
    Add(frame + 11, "lup");
  }
  void Click(long frame, int x, int y) {
    Add(frame, "move " + std::to_string(x) + " " + std::to_string(y));
    Add(frame + 1, "ldown");
    Add(frame + 3, "lup");
  }
  std::string Text() const {
    std::vector<std::pair<long, std::string>> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [frame, event] : sorted) out += std::to_string(frame) + " " + event + "\n";
    return out;
  }

 private:
  void Add(long frame, const std::string& event) { lines.emplace_back(frame, event); }
  std::vector<std::pair<long, std::string>> lines;
};

// The logos and the movie skipped, then every panel of the main menu opened
// and closed (the quit panel answered "No"), then Play. Each panel gets
// time to open and close before the next key.
long Menu(Script& s) {
  s.Key(100, "ESCAPE");
  s.Raw(160, "ldown");
  s.Raw(162, "lup");
  s.Key(200, "SPACE", 20);
  s.Key(300, "RETURN");  // press start; the buttons pop in
  // How to play: two pages on, then down to the close button.
  s.Key(500, "RIGHT");
  s.Key(530, "RETURN");
  s.Key(640, "RIGHT");
  s.Key(670, "RIGHT");
  s.Key(720, "S");
  s.Key(740, "RETURN");
  // Credits (past quit): any key closes it.
  s.Key(940, "RIGHT");
  s.Key(960, "RIGHT");
  s.Key(990, "RETURN");
  s.Key(1100, "SPACE");
  // Options: down to the close button, leaving every setting as it is.
  s.Key(1300, "RIGHT");
  s.Key(1330, "RETURN");
  for (long f : {1500, 1520, 1540, 1560}) s.Key(f, "S");
  s.Key(1600, "RETURN");
  // Quit opens with "No" chosen.
  s.Key(1800, "LEFT");
  s.Key(1820, "LEFT");
  s.Key(1850, "RETURN");
  s.Key(1960, "RETURN");
  s.Key(2160, "LEFT");
  s.Key(2180, "LEFT");
  s.Key(2210, "RETURN");
  return 2550;  // the doors have opened on level 1-1
}

// One level from frame `at`: walk, jump, slash, focus with a slash, pause and
// resume, walk on with slashes, then the level's end (cheat O) and the score
// board, skipped and left with space. She walks about 2000 units in all,
// short of the first pit; with `walk` false she stays where she starts.
// Returns the frame the next level is playing.
long Level(Script& s, long at, bool walk = true) {
  const std::string right = walk ? "D" : "K";  // K does nothing in play
  s.Down(at, right);
  s.Key(at + 30, "W");
  s.Slash(at + 60);
  s.Key(at + 90, "SPACE");
  s.Raw(at + 100, "rdown");
  s.Slash(at + 110);
  s.Up(at + 120, right);
  s.Raw(at + 150, "rup");
  s.Key(at + 200, "ESCAPE");
  s.Key(at + 260, "ESCAPE");
  s.Down(at + 300, right);
  s.Slash(at + 310);
  s.Slash(at + 350);
  s.Up(at + 400, right);
  s.Key(at + 440, "O");
  for (long f = at + 700; f < at + 1100; f += 30) s.Key(f, "SPACE");
  return at + 1300;
}

// Held right into the enemies and the first pit until she dies, then Restart
// clicked on the game-over menu (the button at -120, -50) until the level
// starts again.
long Death(Script& s, long at) {
  s.Down(at, "D");
  s.Up(at + 700, "D");
  for (long f = at + 300; f < at + 1100; f += 20) s.Click(f, 840, 590);
  return at + 1500;
}

struct PlayedRun {
  std::vector<std::string> trace;
  std::vector<std::string> log;
};

PlayedRun PlayShippedGame(const std::string& input, long frames) {
  namespace fs = std::filesystem;
  TempDir data, work;
  CopyDataFolder(std::string(KIRIBANE_SOURCE_DIR) + "/game", data.Path());
  work.Write("input.txt", input);

  LogSink sink;
  sink.levelMask = LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_DEBUG | LOG_ASSERT;
  sink.file.open(work.File("log.txt"));
  Logger::Instance().AddSink(&sink);
  std::vector<std::string> args = {"kiribane_scripted", "--data",  data.Path(),           "--frames",
                                   std::to_string(frames), "--input", work.File("input.txt"), "--trace",
                                   work.File("trace.txt")};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  const fs::path cwd = fs::current_path();
  EXPECT_EQ(RunScripted(static_cast<int>(argv.size()), argv.data()), 0);
  fs::current_path(cwd);
  auto& sinks = Logger::Instance().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), &sink), sinks.end());
  sink.file.close();

  PlayedRun run;
  for (const char* name : {"trace.txt", "log.txt"}) {
    std::ifstream in(work.File(name));
    auto& out = std::string(name) == "trace.txt" ? run.trace : run.log;
    for (std::string line; std::getline(in, line);) out.push_back(line);
  }
  return run;
}

// "<frame> <states>" at each change of the main state or its sub-states.
std::vector<std::string> StateChanges(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  std::string last;
  for (const std::string& line : trace) {
    std::istringstream words(line);
    std::string frame, first, w;
    words >> frame >> first;
    if (first.find("State") == std::string::npos) continue;
    std::string states = first;
    while (words >> w) states += " " + w;
    if (states != last) out.push_back(states);
    last = states;
  }
  return out;
}

long CountContaining(const std::vector<std::string>& lines, const std::string& part) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(ContentContract, TheShippedGamePlaysThroughWithoutLookingUpMissingContent) {
  Script s;
  long at = Menu(s);
  at = Level(s, at);                // 1-1, forest
  at = Level(s, Death(s, at), false);  // 1-2: a death, the restart, then the level
  for (int k = 0; k < 4; ++k) at = Level(s, at);  // 2-1 to 2-3 on the shore, then the boss arena
  for (long f = at; f < at + 500; f += 40) s.Key(f, "RETURN");  // the ending, back to the menu
  if (const char* dump = std::getenv("KIRIBANE_CONTRACT_INPUT")) std::ofstream(dump) << s.Text();
  const PlayedRun run = PlayShippedGame(s.Text(), at + 520);

  // The run went everywhere the script means it to.
  const std::vector<std::string> states = StateChanges(run.trace);
  const auto reached = [&](const std::string& st) { return std::find(states.begin(), states.end(), st) != states.end(); };
  EXPECT_TRUE(reached("GameState PauseState")) << testing::PrintToString(states);
  ASSERT_TRUE(reached("GameState VictoryState")) << testing::PrintToString(states);
  EXPECT_EQ(states.back(), "MainMenuState") << testing::PrintToString(states);
  EXPECT_EQ(CountContaining(run.trace, " sound Resources/Audio/GAMEOVER.wav"), 1);
  // Levels 1-1, 1-2 twice (the restart) and 2-1 to 2-3, each with its ambience.
  EXPECT_EQ(CountContaining(run.trace, " ambience Resources/Audio/FOREST.wav 0.3"), 3);
  EXPECT_EQ(CountContaining(run.trace, " ambience Resources/Audio/SEASIDE.wav 0.2"), 3);
  EXPECT_GE(CountContaining(run.trace, " sound Resources/Audio/SCORESCROLL.wav"), 12);  // six boards in and out

  std::vector<std::string> missing;
  for (const std::string& line : run.log)
    if (ReportsMissingContent(line) && !KnownGap(line)) missing.push_back(line);
  EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
}

}  // namespace

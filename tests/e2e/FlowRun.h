#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"
#include "tools/scripted/ScriptedRunner.h"

// A copy of the shipped data folder at a small window size (the software GL
// renders it quickly), with optional files of the e2e fixtures laid over it,
// played by the scripted runner.
class FlowRun {
 public:
  explicit FlowRun(bool withTestLevels) {
    namespace fs = std::filesystem;
    CopyDataFolder(std::string(KIRIBANE_SOURCE_DIR) + "/game", data.Path());
    if (withTestLevels)
      fs::copy(FixturePath("e2e"), data.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(data.File("Setting.json"))
        << R"({"width":480,"height":270,"fullscreen":false,"draw_debug":false,"cheats_enable":true})";
  }

  // Runs `frames` frames with the scripted input lines; the trace lines.
  std::vector<std::string> Play(long frames, const std::string& input) {
    std::ofstream(work.File("input.txt")) << input;
    const std::string traceFile = work.File("trace.txt");
    std::vector<std::string> args = {"kiribane_scripted", "--data",  data.Path(), "--frames", std::to_string(frames),
                                     "--input",           work.File("input.txt"), "--trace", traceFile};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(RunScripted(static_cast<int>(argv.size()), argv.data()), 0);
    std::filesystem::current_path(cwd);
    std::ifstream in(traceFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The main state and sub-states of each frame's state line, collapsed to
  // the changes: "<first frame> <states>".
  static std::vector<std::string> StateChanges(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    std::string last = "-";
    for (const std::string& line : trace) {
      std::istringstream words(line);
      std::string frame, first;
      words >> frame >> first;
      if (first.find("State") == std::string::npos) continue;  // a sound or music line
      std::string states = first;
      for (std::string w; words >> w;) states += " " + w;
      if (states != last) out.push_back(frame + " " + states);
      last = states;
    }
    return out;
  }
  static std::vector<std::string> Names(const std::vector<std::string>& changes) {
    std::vector<std::string> out;
    for (const std::string& c : changes) out.push_back(c.substr(c.find(' ') + 1));
    return out;
  }

  TempDir data;
  TempDir work;
};

#pragma once
// The source tree's root and a throw-away copy of its shipped data folder at
// the shipped window size, for the benches that play the real game (a run
// writes its slash log into its data folder, so it never plays game/ itself).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

inline std::string BenchSourceRoot() {
  const std::string file = __FILE__;
  return file.substr(0, file.rfind("/bench/"));
}

inline std::filesystem::path CopyShippedGame(const std::string& bench) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("kiribane_" + bench + "_" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::copy(BenchSourceRoot() + "/game", data, fs::copy_options::recursive);
  std::ofstream(data / "Setting.json")
      << R"({"width":1920,"height":1080,"fullscreen":false,"draw_debug":false,"cheats_enable":false})";
  return data;
}

#pragma once
#include <cstdint>
#include <string>

// What "Setting.json" gives the start-up: the window (and game) size and the
// full-screen flag; the debug and cheat flags go straight into Global.
struct StartupSettings {
  uint32_t width = 0;
  uint32_t height = 0;
  bool fullscreen = false;
};

constexpr uint32_t kFallbackWidth = 1280;
constexpr uint32_t kFallbackHeight = 720;

// Reads the settings file. A file that cannot be read as a JSON object gives
// the assertion report and every value reads as missing (the size 1280x720);
// in a readable file a missing, zero or negative size is reported and
// replaced by 1280x720.
StartupSettings ReadStartupSettings(const std::string& path = "Setting.json");

/*
 * Reads the window size and flags from a JSON file, returning the size and full-screen flag and
 * writing the flags into Global as well. Reading goes on after a failed open, so both cases end in
 * a positive size.
 */
#include "engine/StartupSettings.h"

#include "engine/AssertReport.h"
#include "engine/Global.h"
#include "engine/JSONSerializer.h"
#include "engine/Logger.h"

#include <iostream>

StartupSettings ReadStartupSettings(const std::string& path) {
  StartupSettings settings;
  JSONSerializer js;
  js.Open(path, "rb");
  const bool readable = KB_CHECK(js.IsGood(), "Bad stream!!");

  const rapidjson::Value& root = js.document;
  // Signed, and zero at first, so that a negative or unread size is caught below before it becomes
  // unsigned.
  int width = 0;
  int height = 0;
  js.ReadInt(width, "width", root);
  js.ReadInt(height, "height", root);
  js.ReadBool(settings.fullscreen, "fullscreen", root);
  Global::fullscreen = settings.fullscreen;
  // Without the key the flag in Global keeps the value it had.
  if (JSONSerializer::Has(root, "draw_debug")) js.ReadBool(Global::drawDebug, "draw_debug", root);
  if (JSONSerializer::Has(root, "cheats_enable")) js.ReadBool(Global::cheatsEnabled, "cheats_enable", root);

  // A zero-size window would divide by zero wherever the client size is used.
  // An unreadable file has had its report: its missing size is not another.
  if ((width <= 0 || height <= 0) && !readable) {
    width = static_cast<int>(kFallbackWidth);
    height = static_cast<int>(kFallbackHeight);
  } else if (width <= 0 || height <= 0) {
    // Reported before the fallback overwrites the values read.
    std::cerr << path << ": \"width\" and \"height\" must be positive (got " << width << "x" << height
              << "); starting at " << kFallbackWidth << "x" << kFallbackHeight << std::endl;
    KB_LOG(LOG_WARNING, path << ": bad window size " << width << "x" << height << ", using "
                             << kFallbackWidth << "x" << kFallbackHeight);
    width = static_cast<int>(kFallbackWidth);
    height = static_cast<int>(kFallbackHeight);
  }
  // Positive by now; -1 would turn into 4294967295.
  settings.width = static_cast<uint32_t>(width);
  settings.height = static_cast<uint32_t>(height);
  return settings;
}

/*
 * Reads Setting.json from a temporary data root and compares the returned settings, the Global
 * flags and the text on stderr with a table. The data root has to be set before
 * ReadStartupSettings is called, and the flags are given known values before each row, since they
 * outlive it.
 */
#include <gtest/gtest.h>

#include "engine/Global.h"
#include "engine/StartupSettings.h"
#include "platform/PathResolver.h"
#include "tests/support/TestPaths.h"

namespace {
struct SettingsCase {
  const char* name;
  const char* contents;  // nullptr: no file
  uint32_t width, height;
  // `reported` says whether anything at all is written to stderr.
  bool fullscreen, drawDebug, cheats, reported;
};

// A bad size discards the whole size, not just the bad half: 640 by -5 gives 1280 by 720, with a
// report. A flag of the wrong type, such as fullscreen 1, counts as false and is not reported.
// Cheats stay on unless the file turns them off.
const SettingsCase kCases[] = {
    {"full", R"({"width": 1920, "height": 1080, "fullscreen": true, "draw_debug": true, "cheats_enable": false})",
     1920, 1080, true, true, false, false},
    {"fullscreen number", R"({"width": 800, "height": 600, "fullscreen": 1})", 800, 600, false, false, true, false},
    {"no cheats key", R"({"width": 800, "height": 600, "draw_debug": 1})", 800, 600, false, false, true, false},
    {"root not object", "[1, 2]", 1280, 720, false, false, true, true},
    {"syntax error", R"({"width": 800,)", 1280, 720, false, false, true, true},
    {"no file", nullptr, 1280, 720, false, false, true, true},
    {"zero width", R"({"width": 0, "height": 600})", 1280, 720, false, false, true, true},
    {"negative height", R"({"width": 640, "height": -5})", 1280, 720, false, false, true, true},
};
}  // namespace

TEST(StartupSettings, Table) {
  for (const SettingsCase& c : kCases) {
    TempDir dir;
    PathResolver::Instance().SetDataRoot(dir.Path());
    if (c.contents) dir.Write("Setting.json", c.contents);
    // Fullscreen starts as true, so the rows expecting false show that the reader writes it even
    // when the file is missing or broken.
    Global::drawDebug = false;
    Global::cheatsEnabled = true;
    Global::fullscreen = true;

    testing::internal::CaptureStderr();
    const StartupSettings s = ReadStartupSettings();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(s.width, c.width) << c.name;
    EXPECT_EQ(s.height, c.height) << c.name;
    EXPECT_EQ(s.fullscreen, c.fullscreen) << c.name;
    EXPECT_EQ(Global::fullscreen, c.fullscreen) << c.name;
    EXPECT_EQ(Global::drawDebug, c.drawDebug) << c.name;
    EXPECT_EQ(Global::cheatsEnabled, c.cheats) << c.name;
    EXPECT_EQ(!err.empty(), c.reported) << c.name << ": " << err;
  }
}

// No file is written to the folder, so the stream check fails. The expected text stops before the
// line number, which changes with edits to the reader.
TEST(StartupSettings, UnreadableFileGivesTheAssertionReport) {
  TempDir dir;
  PathResolver::Instance().SetDataRoot(dir.Path());
  testing::internal::CaptureStderr();
  ReadStartupSettings();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Assertion 'js.IsGood()' failed in StartupSettings.cppline "), std::string::npos) << err;
  EXPECT_NE(err.find(": Bad stream!!\n"), std::string::npos);
}

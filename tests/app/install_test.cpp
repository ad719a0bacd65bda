// `cmake --install` of this build: the files a package needs, and a launcher
// that starts the game in its data folder from wherever it is called.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "tests/support/ShellRun.h"
#include "tests/support/TestPaths.h"

namespace {


// Reads the file byte for byte. A path that cannot be opened gives an empty string, so a missing
// desktop entry shows up below as missing lines.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Install, PutsTheGameItsDataAndItsDesktopFilesUnderThePrefix) {
  TempDir prefix;
  const ShellResult install = RunShell(std::string(KIRIBANE_CMAKE) + " --install " + KIRIBANE_BUILD_DIR + " --prefix " +
                               prefix.Path() + " 2>&1");
  // The checks below need a finished install, so a failure stops the test here and shows the
  // output, which holds the error lines too because of 2>&1.
  ASSERT_TRUE(WIFEXITED(install.status) && WEXITSTATUS(install.status) == 0) << install.out;

  const std::filesystem::path root = prefix.Path();
  for (const char* file : {"bin/kiribane", "bin/kiribane_scripted", "libexec/kiribane/kiribane"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(access((root / file).c_str(), X_OK), 0);
  }
  for (const char* file : {"share/kiribane/Setting.json", "share/kiribane/ARIAL.TTF", "share/kiribane/Shaders/BasicVS.glsl",
                           "share/kiribane/Resources/Icon.png", "share/kiribane/prefab",
                           "share/icons/hicolor/128x128/apps/kiribane.png", "share/doc/kiribane/LICENSE",
                           "share/doc/kiribane/LICENSE-content.txt", "share/kiribane/fonts-LICENSE-fonts-lobster.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(std::filesystem::exists(root / file));
  }
  EXPECT_EQ(ReadFile(root / "libexec/kiribane/kiribane"), ReadFile(KIRIBANE_GAME_BINARY)) << "not this build's game";
  const std::string desktop = ReadFile(root / "share/applications/kiribane.desktop");
  // The newlines around an entry make it match a whole line, so Exec=kiribane_scripted would not
  // pass for Exec=kiribane.
  for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nName=Kiribane\n", "\nExec=kiribane\n",
                           "\nIcon=kiribane\n"}) {
    EXPECT_NE(desktop.find(line), std::string::npos) << line << " missing from:\n" << desktop;
  }

  // Called from elsewhere with no display, the launched game finds its data
  // and gets as far as the window.
  const ShellResult run = RunShell("cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KIRIBANE_HEADLESS "
                           "KIRIBANE_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy timeout 20 " +
                           (root / "bin/kiribane").string() + " 2>&1");
  // timeout stops a game that is still running after 20 seconds and then exits with 124, so the 1
  // expected next also shows that the game ended by itself.
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.out;
  // A start without its data ends with status 1 as well, as the start-up tests expect, so only the
  // messages can tell which of the two failures this was.
  EXPECT_EQ(run.out.find("No game data"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The game window could not be shown"), std::string::npos) << run.out;
}

// The real game program where no player could see it: it must say what failed
// and end with a non-zero status within a few seconds, never run on unseen.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestPaths.h"

namespace {

struct Outcome {
  bool exited = false;  // false: still running after the time allowed, then killed
  int status = -1;
  double seconds = 0.0;
  std::string err;
};

// A private X server without a window manager, while the object lives.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The display number and its newline, once it is ready. The server writes
    // the two apart and stops when the newline finds the pipe closed, so read
    // up to the newline before closing.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (c == '\n' && !number.empty()) display = ":" + number;
  }
  ~XServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  std::string display;  // empty when none could be started

 private:
  pid_t pid = -1;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the game in `dir` with the display variables removed and `env` added;
// its standard error goes to stderr.txt there.
pid_t StartGame(const TempDir& dir, const std::vector<std::pair<const char*, const char*>>& env) {
  const std::string errPath = dir.File("stderr.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(126);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "KIRIBANE_HEADLESS", "SDL_VIDEODRIVER"}) unsetenv(name);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KIRIBANE_NO_MESSAGE_BOX", "1", 1);  // nobody is there to close it
    for (const auto& [name, value] : env) setenv(name, value, 1);
    const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    execl(KIRIBANE_GAME_BINARY, KIRIBANE_GAME_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Waits up to `seconds` for the game to end; kills it when it does not.
Outcome WaitForGame(pid_t pid, const TempDir& dir, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  Outcome out;
  while (!out.exited && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      out.exited = true;
      out.status = status;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (!out.exited) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.err = ReadFile(dir.File("stderr.txt"));
  return out;
}

Outcome RunGame(const TempDir& dir, const std::vector<std::pair<const char*, const char*>>& env) {
  return WaitForGame(StartGame(dir, env), dir, 10.0);
}

}  // namespace

TEST(GameStartup, WithoutAWindowThePlayerIsToldAndTheGameEnds) {
  const struct {
    const char* name;
    const char* settings;
    std::vector<std::pair<const char*, const char*>> env;
    const char* why;  // in the message on standard error
  } cases[] = {
      {"no display at all", R"({"width": 640, "height": 360, "fullscreen": false})", {}, "no display"},
      {"a display driver nobody sees", R"({"width": 640, "height": 360, "fullscreen": false})",
       {{"SDL_VIDEODRIVER", "offscreen"}}, "only the video driver \"offscreen\""},
      {"no display, asked to run headless", R"({"width": 640, "height": 360, "fullscreen": false})",
       {{"KIRIBANE_HEADLESS", "1"}}, "KIRIBANE_HEADLESS is set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("Setting.json", c.settings);
    const Outcome out = RunGame(dir, c.env);
    ASSERT_TRUE(out.exited) << "still running after 10 s; stderr:\n" << out.err;
    EXPECT_LT(out.seconds, 5.0);
    ASSERT_TRUE(WIFEXITED(out.status)) << "ended by a signal; stderr:\n" << out.err;
    EXPECT_NE(WEXITSTATUS(out.status), 0);
    EXPECT_NE(out.err.find("Kiribane cannot start: The game window could not be shown"), std::string::npos) << out.err;
    EXPECT_NE(out.err.find(c.why), std::string::npos) << out.err;
  }
}

TEST(GameStartup, AnImpossibleWindowSizeIsReportedOnARealDisplay) {
  XServer x;
  if (x.display.empty()) GTEST_SKIP() << "no Xvfb to give the game a display";
  TempDir dir;
  dir.Write("Setting.json", R"({"width": 100000, "height": 720, "fullscreen": false})");
  const Outcome out = RunGame(dir, {{"DISPLAY", x.display.c_str()}});
  ASSERT_TRUE(out.exited) << "still running after 10 s; stderr:\n" << out.err;
  EXPECT_LT(out.seconds, 5.0);
  ASSERT_TRUE(WIFEXITED(out.status)) << out.err;
  EXPECT_NE(WEXITSTATUS(out.status), 0);
  EXPECT_NE(out.err.find("Kiribane cannot start: The game window could not be shown: the window could not be made"),
            std::string::npos)
      << out.err;
}

// Stop signals end a running game as closing its window does: a clean exit.
TEST(GameStartup, SigtermAndSigintEndTheRunningGameCleanly) {
  XServer x;
  if (x.display.empty()) GTEST_SKIP() << "no Xvfb to give the game a display";
  TempDir dir;
  std::filesystem::copy(std::string(KIRIBANE_SOURCE_DIR) + "/game", dir.Path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  dir.Write("Setting.json", R"({"width": 640, "height": 360, "fullscreen": false})");
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t pid = StartGame(dir, {{"DISPLAY", x.display.c_str()}});
    // Running once it has drawn with OpenGL (its info line) and kept going a moment.
    // Generous waits: a machine busy with other tests can take long to start it.
    for (int i = 0; i < 900 && ReadFile(dir.File("stderr.txt")).find("OpenGL") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, signal);
    const Outcome out = WaitForGame(pid, dir, 60.0);
    ASSERT_TRUE(out.exited) << "still running 60 s after the signal; stderr:\n" << out.err;
    ASSERT_TRUE(WIFEXITED(out.status)) << "killed by the signal; stderr:\n" << out.err;
    EXPECT_EQ(WEXITSTATUS(out.status), 0) << out.err;
  }
}

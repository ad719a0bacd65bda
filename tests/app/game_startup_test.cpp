// The real game program where no player could see it: it must say what failed
// and end with a non-zero status within a few seconds, never run on unseen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/DisplaySocket.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"

namespace {

struct Outcome {
  bool exited = false;  // false: still running after the time allowed, then killed
  int status = -1;
  double seconds = 0.0;
  std::string err;
};

// The output of a shell command.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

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

// The shipped data folder in `dir`, with its own settings.
void CopyGame(const TempDir& dir, const std::string& settings) {
  CopyDataFolder(std::string(KIRIBANE_SOURCE_DIR) + "/game", dir.Path());
  dir.Write("Setting.json", settings);
}

// Waits until the game has made its GL window (its info line); false when it
// ended or did not get there in time.
bool WaitUntilDrawing(pid_t pid, const TempDir& dir) {
  // Generous: a machine busy with other tests can take long to start it.
  for (int i = 0; i < 900; ++i) {
    if (ReadFile(dir.File("stderr.txt")).find("OpenGL") != std::string::npos) return true;
    if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Where the game's window is on the X server, as its tools report it.
struct Placement {
  bool found = false;
  int x = 0, y = 0, width = 0, height = 0;     // the client area, in screen pixels
  int left = 0, right = 0, top = 0, bottom = 0;  // the window manager's frame
  std::string icon;                              // how xprop describes the _NET_WM_ICON property
};

int NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

Placement FindGameWindow(const std::string& display) {
  Placement p;
  const std::string info = Capture("xwininfo -display " + display + " -name Kiribane 2>/dev/null");
  if (info.find("Absolute upper-left X:") == std::string::npos) return p;
  p.found = true;
  p.x = NumberAfter(info, "Absolute upper-left X:");
  p.y = NumberAfter(info, "Absolute upper-left Y:");
  p.width = NumberAfter(info, "Width:");
  p.height = NumberAfter(info, "Height:");
  const std::string frame = Capture("xprop -display " + display + " -name Kiribane _NET_FRAME_EXTENTS 2>/dev/null");
  if (const size_t eq = frame.find('='); eq != std::string::npos) {
    std::sscanf(frame.c_str() + eq + 1, " %d, %d, %d, %d", &p.left, &p.right, &p.top, &p.bottom);
  }
  const std::string icon = Capture("xprop -display " + display + " -name Kiribane _NET_WM_ICON 2>/dev/null | head -c 200");
  if (const size_t eq = icon.find('='); eq != std::string::npos) p.icon = icon.substr(eq + 1);
  return p;
}

// Runs the shipped game on `x` with `settings` until its window has settled.
Placement PlaceGame(const PrivateXServer& x, const std::string& settings, std::string& err) {
  TempDir dir;
  CopyGame(dir, settings);
  const pid_t pid = StartGame(dir, {{"DISPLAY", x.display.c_str()}});
  Placement p;
  if (WaitUntilDrawing(pid, dir)) {
    // Named once the engine has started; settled once the window manager's
    // own moves are over (two looks a moment apart agree).
    for (int i = 0; i < 120; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const Placement now = FindGameWindow(x.display);
      const bool same = now.found && p.found && now.x == p.x && now.y == p.y && now.width == p.width &&
                        now.height == p.height && now.top == p.top && now.icon == p.icon;
      p = now;
      if (same) break;
    }
  }
  kill(pid, SIGTERM);
  err = WaitForGame(pid, dir, 60.0).err;
  return p;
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
    CopyGame(dir, c.settings);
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
  PrivateXServer x;
  if (x.display.empty()) GTEST_SKIP() << "no Xvfb to give the game a display";
  TempDir dir;
  CopyGame(dir, R"({"width": 100000, "height": 720, "fullscreen": false})");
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
  PrivateXServer x;
  if (x.display.empty()) GTEST_SKIP() << "no Xvfb to give the game a display";
  TempDir dir;
  CopyGame(dir, R"({"width": 640, "height": 360, "fullscreen": false})");
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // The last run's lines must not pass for this one's.
    std::filesystem::remove(dir.File("stderr.txt"));
    const pid_t pid = StartGame(dir, {{"DISPLAY", x.display.c_str()}});
    // Running once it has drawn with OpenGL and kept going a moment.
    WaitUntilDrawing(pid, dir);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, signal);
    const Outcome out = WaitForGame(pid, dir, 60.0);
    ASSERT_TRUE(out.exited) << "still running 60 s after the signal; stderr:\n" << out.err;
    ASSERT_TRUE(WIFEXITED(out.status)) << "killed by the signal; stderr:\n" << out.err;
    EXPECT_EQ(WEXITSTATUS(out.status), 0) << out.err;
    // The loop saw the request itself (the backstop would have ended it with
    // 128 + signal). How soon is a figure of the big-level bench, not of a
    // test on a loaded machine.
    EXPECT_NE(out.err.find("Stop request (signal " + std::to_string(signal) + ") seen after"), std::string::npos)
        << out.err;
  }
}

namespace {

// A display that lets the first clients through to a real X server and
// refuses everyone once one of them has closed: like a display lost between
// the game's probe and its window.
class VanishingDisplay {
 public:
  explicit VanishingDisplay(const std::string& realDisplay) : target("/tmp/.X11-unix/X" + realDisplay.substr(1)) {
    const DisplaySocket s = ListenAsDisplay(150, 250);
    listener = s.fd;
    socketPath = s.path;
    display = s.display;
    if (listener >= 0) acceptor = std::thread([this] { Accept(); });
  }
  ~VanishingDisplay() {
    stop = true;
    if (acceptor.joinable()) acceptor.join();
    for (std::thread& t : relays) t.join();
    if (listener >= 0) close(listener);
    if (!socketPath.empty()) unlink(socketPath.c_str());
  }
  std::string display;  // empty when no socket could be made
  std::atomic<int> refused{0};

 private:
  void Accept() {
    while (!stop) {
      pollfd p{listener, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int client = accept(listener, nullptr, nullptr);
      if (client < 0) continue;
      if (lost) {
        ++refused;
        close(client);
        continue;
      }
      relays.emplace_back([this, client] { Relay(client); });
    }
  }
  void Relay(int client) {
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", target.c_str());
    if (connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      char buffer[65536];
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      while (!stop) {
        if (poll(p, 2, 50) <= 0) continue;
        const int from = (p[0].revents & (POLLIN | POLLHUP | POLLERR)) ? 0 : 1;
        const ssize_t n = read(p[from].fd, buffer, sizeof buffer);
        if (n <= 0 || write(p[1 - from].fd, buffer, static_cast<size_t>(n)) != n) break;
      }
    }
    lost = true;
    close(server);
    close(client);
  }
  std::string target;
  std::string socketPath;
  int listener = -1;
  std::atomic<bool> stop{false};
  std::atomic<bool> lost{false};
  std::thread acceptor;
  std::vector<std::thread> relays;
};

}  // namespace

// The display check and the window share one connection: a display that
// takes no second one still gets the window, never a game nobody sees.
TEST(GameStartup, ADisplayTakingOneConnectionGetsTheWindow) {
  PrivateXServer x;
  if (x.display.empty()) GTEST_SKIP() << "no Xvfb to give the game a display";
  VanishingDisplay vanishing(x.display);
  if (vanishing.display.empty()) GTEST_SKIP() << "no display socket could be made";
  TempDir dir;
  CopyGame(dir, R"({"width": 640, "height": 360, "fullscreen": false})");
  const pid_t pid = StartGame(dir, {{"DISPLAY", vanishing.display.c_str()}});
  const bool drawing = WaitUntilDrawing(pid, dir);
  Placement p;
  for (int i = 0; drawing && i < 120 && !p.found; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    p = FindGameWindow(x.display);
  }
  const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
  kill(pid, SIGTERM);
  const Outcome out = WaitForGame(pid, dir, 60.0);
  EXPECT_TRUE(running) << out.err;
  EXPECT_TRUE(p.found) << "no window on the display; stderr:\n" << out.err;
  EXPECT_EQ(vanishing.refused.load(), 0) << "the game came back for a second connection";
}

// The shipped 1920x1080 window on smaller and equal screens, with and without
// a window manager: it and its frame stay on the screen, at the game's
// aspect, as large as fits, and it shows the game's icon.
TEST(GameStartup, TheWindowFitsTheScreenKeepingTheGamesAspect) {
  const struct {
    const char* screen;
    int width, height;
    bool windowManager;
  } cases[] = {
      {"1366x768x24", 1366, 768, false},  {"1366x768x24", 1366, 768, true}, {"1280x720x24", 1280, 720, true},
      {"1920x1080x24", 1920, 1080, false}, {"1920x1080x24", 1920, 1080, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + (c.windowManager ? " with a window manager" : " without a window manager"));
    PrivateXServer x(c.screen, c.windowManager);
    if (x.display.empty()) GTEST_SKIP() << "no Xvfb (or openbox) to give the game a display";
    std::string err;
    const Placement p = PlaceGame(x, R"({"width": 1920, "height": 1080, "fullscreen": false})", err);
    ASSERT_TRUE(p.found) << "no window named Kiribane; stderr:\n" << err;
    EXPECT_GE(p.x - p.left, 0);
    EXPECT_GE(p.y - p.top, 0);
    EXPECT_LE(p.x + p.width + p.right, c.width);
    EXPECT_LE(p.y + p.height + p.bottom, c.height);
    EXPECT_LE(std::abs(p.width * 9 - p.height * 16), 16) << p.width << "x" << p.height;
    EXPECT_TRUE(p.width + p.left + p.right >= c.width - 1 || p.height + p.top + p.bottom >= c.height - 1)
        << p.width << "x" << p.height << " leaves room on " << c.screen;
    if (c.windowManager) {
      EXPECT_GT(p.top, 0) << "the window manager's title bar was not seen";
    }
    EXPECT_NE(p.icon.find("Icon (128 x 128)"), std::string::npos) << "no 128x128 window icon: " << p.icon;
  }
}

// A full-screen start covers the screen exactly, like the in-game switch.
TEST(GameStartup, AFullScreenStartCoversTheScreen) {
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
    PrivateXServer x("1366x768x24", windowManager);
    if (x.display.empty()) GTEST_SKIP() << "no Xvfb (or openbox) to give the game a display";
    std::string err;
    const Placement p = PlaceGame(x, R"({"width": 1920, "height": 1080, "fullscreen": true})", err);
    ASSERT_TRUE(p.found) << "no window named Kiribane; stderr:\n" << err;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.width, 1366);
    EXPECT_EQ(p.height, 768);
  }
}

// Started where its data are not, the game says once where it looked, what it
// could not read and how to start it, and ends at once.
TEST(GameStartup, StartedOutsideItsDataFolderItSaysWhereAndHowToStart) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    const char* missing;
  } cases[] = {
      {"an empty folder", {}, "Setting.json"},
      {"settings but nothing else", {{"Setting.json", R"({"width": 640, "height": 360})"}}, "ARIAL.TTF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto& [name, contents] : c.files) dir.Write(name, contents);
    const Outcome out = RunGame(dir, {});
    ASSERT_TRUE(out.exited) << out.err;
    EXPECT_LT(out.seconds, 5.0);
    ASSERT_TRUE(WIFEXITED(out.status)) << out.err;
    EXPECT_EQ(WEXITSTATUS(out.status), 1) << out.err;
    const std::string first = out.err.substr(0, out.err.find('\n'));
    EXPECT_NE(first.find(std::filesystem::canonical(dir.Path()).string()), std::string::npos) << out.err;
    EXPECT_NE(first.find(std::string(c.missing) + " cannot be read"), std::string::npos) << out.err;
    EXPECT_NE(first.find("cd game"), std::string::npos) << out.err;
    EXPECT_NE(first.find("make play"), std::string::npos) << out.err;
    // Nothing further is tried or claimed: no font or shader errors after it.
    EXPECT_EQ(out.err.find("starting at"), std::string::npos) << out.err;
    EXPECT_EQ(out.err.find("font", first.size()), std::string::npos) << out.err;
    EXPECT_EQ(out.err.find("Shader", first.size()), std::string::npos) << out.err;
  }
}

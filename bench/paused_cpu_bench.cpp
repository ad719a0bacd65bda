// What a resting game costs the machine: the real game program, with its
// frame cap and its real window, on a private X server at 1920x1080 (first
// without a window manager, then with one), driven with the keys a player
// presses. Measures the game process's CPU over all its threads (user and
// system time from /proc, over several seconds of wall time) on the main
// menu's title (its prompt pulsing, no key pressed yet; also without the
// focus and in a window resized from outside), while the main menu idles,
// idles in a window that lost the focus, while 1-1 is paused once the pause
// menu has finished opening, after resuming a moment and pausing again, when
// 1-1 pauses itself because the window lost the focus, with the pause
// menu's options open, and when the paused game's window is resized from
// outside (without the window manager). Each moment's screen is saved beside
// the bench binary (paused_cpu_shots/) to show what was measured. CPU time
// grows less with the machine's load than wall time does, but a busy machine
// still slows the driver's threads: the load average is printed beside the
// figures. Exits 1 when a figure misses its goal or a moment to measure
// never came.
//   paused_cpu_bench [bare|wm]   (default: both)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/ShippedCopy.h"
#include "tests/support/PrivateXServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMeasureSeconds = 6.0;
constexpr double kPausedGoal = 25.0;  // % of one core
constexpr double kMenuGoal = 100.0;

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double LoadAverage() {
  double load = 0.0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

void Figure(const std::string& what, double value, const char* unit, const char* goal, bool met) {
  std::printf("%-62s %10.3f %-3s goal %-12s %s\n", what.c_str(), value, unit, goal, met ? "met" : "NOT MET");
  std::fflush(stdout);
}

// The private display of the shipped window's size, and the bench's own
// connection to it.
class XServer {
 public:
  explicit XServer(bool windowManager) : server("1920x1080x24", windowManager) {
    if (server.display.empty()) return;
    connection = XOpenDisplay(server.display.c_str());
    if (connection) name = server.display;
  }
  ~XServer() {
    if (connection) XCloseDisplay(connection);
  }
  std::string name;               // empty when none could be started
  Display* connection = nullptr;  // the bench's own

 private:
  PrivateXServer server;
};

// The window named `title` under `parent`, depth first; None when there is none.
Window FindWindow(Display* d, Window parent, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, parent, &name) && name) {
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    if (same) return parent;
  }
  Window root = None, up = None, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &count)) return None;
  Window found = None;
  for (unsigned i = 0; i < count && found == None; ++i) found = FindWindow(d, children[i], title);
  if (children) XFree(children);
  return found;
}

// The screen's pixels, 8-bit RGB rows.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : rgb) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};

// The pixels of `window` (the whole screen for the root window).
Screen Grab(Display* d, Window window) {
  Screen s;
  XWindowAttributes a{};
  XGetWindowAttributes(d, window, &a);
  XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  if (!image) return s;
  s.width = a.width;
  s.height = a.height;
  s.rgb.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 3);
  uint8_t* out = s.rgb.data();
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      *out++ = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
      *out++ = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
      *out++ = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }
  }
  XDestroyImage(image);
  return s;
}

// Waits until the window's picture has not changed for `still` seconds; false when it
// kept changing for `timeout` seconds.
bool WaitForStillWindow(Display* d, Window window, double still, double timeout) {
  const Clock::time_point start = Clock::now();
  uint64_t last = Grab(d, window).Hash();
  Clock::time_point since = Clock::now();
  while (Since(start) < timeout) {
    Sleep(0.25);
    const uint64_t now = Grab(d, window).Hash();
    if (now != last) {
      last = now;
      since = Clock::now();
    } else if (Since(since) >= still) {
      return true;
    }
  }
  return false;
}

// The game process's user and system time over all its threads, in seconds.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  double utime = 0.0, stime = 0.0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The running game on one display, and the hands that play it.
class Session {
 public:
  Session(XServer& x, const fs::path& data, const std::string& shots)
      : d(x.connection), data(data), shots(shots) {
    errPath = (data / "stderr.txt").string();
    pid = private_x::SpawnOn({KIRIBANE_GAME_BINARY}, x.name, data.string(), errPath);
  }
  ~Session() {
    private_x::StopProcess(pid);
    if (other != None) XDestroyWindow(d, other);
  }

  // Until the game's window is on the screen (and the game still runs).
  bool WaitForWindow() {
    for (int i = 0; i < 600; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
      window = FindWindow(d, DefaultRootWindow(d), "Kiribane");
      if (window != None) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, window, &a);
        if (a.map_state == IsViewable) return true;
      }
      Sleep(0.1);
    }
    return false;
  }

  bool Running() { return waitpid(pid, nullptr, WNOHANG) == 0; }

  // Gives the game's window the keyboard, with the pointer resting in its
  // top-left corner (over no button); true once it has kept it a moment
  // (a window manager hands the focus around while it maps a window).
  bool Focus() {
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 8, 8, &x, &y, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    int held = 0;
    for (int i = 0; i < 50 && held < 5; ++i) {
      XRaiseWindow(d, window);
      XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
      XSync(d, False);
      Sleep(0.2);
      Window focus = None;
      int revert = 0;
      XGetInputFocus(d, &focus, &revert);
      held = focus == window ? held + 1 : 0;
    }
    return held >= 5;
  }

  // Until the game draws something other than black in its window.
  bool WaitForPicture(double timeout) {
    const Clock::time_point start = Clock::now();
    while (Since(start) < timeout) {
      const Screen s = Grab(d, window);
      for (uint8_t b : s.rgb) {
        if (b > 32) return true;
      }
      Sleep(0.2);
    }
    return false;
  }

  // Another program's window takes the keyboard, as when the player clicks
  // elsewhere on the desktop.
  void LoseFocus() {
    if (other == None) {
      other = XCreateSimpleWindow(d, DefaultRootWindow(d), 1740, 960, 160, 90, 0, 0, 0x808080);
      XStoreName(d, other, "elsewhere");
      XMapRaised(d, other);
      XSync(d, False);
      Sleep(0.3);
    }
    XRaiseWindow(d, other);
    XSetInputFocus(d, other, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
  }

  // The player drags the window to another size.
  void Resize(unsigned width, unsigned height) {
    XResizeWindow(d, window, width, height);
    XSync(d, False);
  }

  // Presses and releases a key, held as long as a quick finger holds it.
  void Tap(KeySym key) {
    const KeyCode code = XKeysymToKeycode(d, key);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XSync(d, False);
    Sleep(0.15);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
  }

  void Shot(const std::string& name) {
    const Screen s = Grab(d, DefaultRootWindow(d));
    const std::string path = shots + "/" + name + ".png";
    if (s.rgb.empty() || !stbi_write_png(path.c_str(), s.width, s.height, 3, s.rgb.data(), s.width * 3)) {
      std::printf("  (screen %s could not be saved)\n", path.c_str());
    }
  }

  bool Still(double timeout) { return WaitForStillWindow(d, window, 1.0, timeout); }

  // The game's CPU over all its threads, in % of one core, over the bench's
  // measuring time.
  double CpuPercent() {
    const double before = ProcessCpuSeconds(pid);
    const Clock::time_point start = Clock::now();
    Sleep(kMeasureSeconds);
    const double cpu = ProcessCpuSeconds(pid) - before;
    return 100.0 * cpu / Since(start);
  }

  std::string Err() const {
    std::ifstream in(errPath);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  Display* d;
  fs::path data;
  std::string shots;
  std::string errPath;
  pid_t pid = -1;
  Window window = None;
  Window other = None;
};

struct Moment {
  std::string name;
  double percent;
  double goal;  // below 0: shown without one
};

// One round on a fresh display: the game from its start to the main menu,
// then into 1-1 and its pause menu. False when the game could not be driven
// to a moment it was to be measured at.
bool Round(bool windowManager, const std::string& shots, std::vector<Moment>& moments) {
  const char* label = windowManager ? "openbox" : "no window manager";
  XServer x(windowManager);
  if (x.name.empty()) {
    std::printf("%s: no Xvfb%s to give the game a display\n", label, windowManager ? " (or openbox)" : "");
    return false;
  }
  const fs::path data = CopyShippedGame(windowManager ? "paused_cpu_wm" : "paused_cpu");
  bool ok = true;
  {
    Session game(x, data, shots);
    const std::string prefix = windowManager ? "wm_" : "bare_";
    auto measure = [&](const std::string& what, const std::string& shot, double goal) {
      game.Shot(prefix + shot);
      moments.push_back({what + " (" + label + ")", game.CpuPercent(), goal});
    };
    // A moment that did not come is said, and the round fails.
    auto expect = [&](bool came, const char* what) {
      if (!came) std::printf("%s: %s\n", label, what);
      ok = ok && came;
      return came;
    };
    // The menu measured while another window holds the focus, which then goes back.
    auto unfocused = [&](const std::string& what, const std::string& shot) {
      game.LoseFocus();
      Sleep(1.0);
      measure(what + ", window without the focus", shot, kMenuGoal);
      expect(game.Focus(), "the game's window did not take the focus back");
      Sleep(0.5);
    };
    if (!expect(game.WaitForWindow(), "the game's window did not appear") ||
        !expect(game.Focus(), "the game's window did not keep the focus") ||
        !expect(game.WaitForPicture(60.0), "the game drew nothing")) {
      std::printf("its output:\n%s\n", game.Err().c_str());
    } else {
      // The first logo, then the second, skipped as a player skips them; the
      // movie (ten seconds) plays to its end onto the title.
      game.Tap(XK_Escape);
      Sleep(1.0);
      game.Tap(XK_Escape);
      Sleep(16.0);
      measure("main menu's title, its prompt pulsing", "menu_title", kMenuGoal);
      // The odd moments while it pulses: the focus lost, the window made
      // smaller from outside (then its size given back).
      unfocused("main menu's title", "menu_title_unfocused");
      if (!windowManager) {
        game.Resize(1280, 720);
        Sleep(1.0);
        measure("main menu's title, window resized to 1280x720", "menu_title_resized", kMenuGoal);
        game.Resize(1920, 1080);
        Sleep(1.0);
      }
      // Any key: the buttons fly in, then the menu rests.
      game.Tap(XK_Escape);
      expect(game.Still(30.0), "the main menu never stood still");
      measure("main menu at idle", "menu_idle", kMenuGoal);

      unfocused("main menu at idle", "menu_unfocused");

      // Play: the doors close, 1-1 loads, the doors open and she runs in.
      game.Tap(XK_Return);
      Sleep(12.0);
      game.Shot(prefix + "level_playing");

      game.Tap(XK_Escape);
      expect(game.Still(20.0), "the paused game never stood still");
      measure("1-1 paused, the pause menu open", "paused", kPausedGoal);

      // The odd moment: resume, play a moment, pause again. (The menu takes
      // 0.7 s of game time to close, and a pause key pressed meanwhile is not
      // taken: the moment's play begins after it.)
      game.Tap(XK_Escape);
      Sleep(1.5);
      game.Tap(XK_Escape);
      expect(game.Still(20.0), "paused again, the game never stood still");
      measure("1-1 paused again after a moment's play", "paused_again", kPausedGoal);

      // Resumed, then the window loses the focus: the game pauses itself.
      game.Tap(XK_Escape);
      Sleep(1.0);
      game.LoseFocus();
      expect(game.Still(20.0), "paused by the lost focus, the game never stood still");
      measure("1-1 paused by the window losing the focus", "paused_unfocused", kPausedGoal);

      // Back in the window, the player opens the pause menu's options and
      // leaves them open.
      expect(game.Focus(), "the game's window did not take the focus back");
      for (int i = 0; i < 3; ++i) {
        game.Tap(XK_d);
        Sleep(0.3);
      }
      game.Tap(XK_Return);
      expect(game.Still(20.0), "paused with the options open, the game never stood still");
      measure("1-1 paused, the options panel open", "paused_options", kPausedGoal);

      // Still paused, the window is made smaller from outside: drawn again
      // once, then at rest. (A window manager keeps the fixed-size window
      // as it is.)
      if (!windowManager) {
        game.Resize(1280, 720);
        expect(game.Still(20.0), "paused in a smaller window, the game never stood still");
        measure("1-1 paused, window resized to 1280x720", "paused_resized", kPausedGoal);
      }
      if (!expect(game.Running(), "the game ended early")) std::printf("its output:\n%s\n", game.Err().c_str());
    }
  }
  fs::remove_all(data);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  if (!only.empty() && only != "bare" && only != "wm") {
    std::fprintf(stderr, "usage: paused_cpu_bench [bare|wm]\n");
    return 2;
  }
  // The game runs in a real window on the private display, with no sound card
  // and no message box that nobody is there to close.
  for (const char* name : {"WAYLAND_DISPLAY", "KIRIBANE_HEADLESS", "SDL_VIDEODRIVER"}) unsetenv(name);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("KIRIBANE_NO_MESSAGE_BOX", "1", 1);
  const fs::path shots = fs::canonical("/proc/self/exe").parent_path() / "paused_cpu_shots";
  fs::create_directories(shots);
  std::printf("Resting game, CPU of the game process over all threads, %% of one core, real window 1920x1080 on Xvfb "
              "(load average %.1f)\n",
              LoadAverage());
  std::vector<Moment> moments;
  bool driven = true;
  for (const bool wm : {false, true}) {
    if (only == (wm ? "bare" : "wm")) continue;
    driven = Round(wm, shots.string(), moments) && driven;
  }
  bool met = driven;
  for (const Moment& m : moments) {
    if (m.goal < 0.0) {
      std::printf("%-62s %10.3f %-3s (no goal)\n", m.name.c_str(), m.percent, "%");
      continue;
    }
    const bool ok = m.percent <= m.goal;
    met = met && ok;
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %.0f", m.goal);
    Figure(m.name, m.percent, "%", goal, ok);
  }
  std::printf("(load average %.1f at the end; screens in %s)\n", LoadAverage(), shots.c_str());
  return met ? 0 : 1;
}

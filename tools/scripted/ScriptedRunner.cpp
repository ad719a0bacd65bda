/*
 * Drives the engine frame by frame with a fixed time step, feeding it messages from an input
 * script, an automatic player or both. RunScripted parses the options, loads the script, enters
 * the data folder and opens the trace, then hands over to Run. Each frame, Run delivers the
 * messages, advances the engine, writes trace lines and pictures and, in a chaos run, checks the
 * invariants. The exit code is 0 for a completed run, 1 for an exception during it, 2 for bad
 * arguments or files and 3 for a broken invariant.
 */
#include "tools/scripted/ScriptedRunner.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include <csignal>
#include <cstring>

#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/FrameTrace.h"
#include "engine/Global.h"
#include "engine/StartupSettings.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "render/Renderer.h"
#include "tools/scripted/AutoPlayer.h"
#include "tools/scripted/InvariantChecker.h"
#include "tools/scripted/ScriptedInput.h"

namespace {

constexpr const char* kUsage =
    "usage: kiribane_scripted --data DIR --frames N [--dt S] [--input FILE] [--autoplay] "
    "[--autoplay-style focus,restart,die,chaos] [--seed N] [--draw-scale S] [--trace FILE] "
    "[--shot FRAME:FILE.png]...\n";

// Without --frames, an autoplayed run ends at the main menu after the
// victory screen or after this many frames.
constexpr long kAutoplayFrameLimit = 200000;
// Exit code of a chaos run that broke an invariant.
constexpr int kInvariantBroken = 3;

struct Options {
  std::string data;
  // Negative means not given, which lets ParseOptions tell a missing --frames from an explicit 0.
  long frames = -1;
  float dt = 1.0f / 60.0f;
  std::string input;
  std::string trace;
  std::vector<std::pair<long, std::string>> shots;
  bool autoplay = false;
  AutoPlayStyle style;
  float drawScale = 1.0f;
};

// The frame under way, for a crash or sanitizer report to name.
volatile sig_atomic_t runningFrame = -1;

// Writes straight to the descriptor instead of through std::cout, whose buffer a dying process may
// never flush.
void SayFrame(const char* what) {
  char text[96];
  const int n = snprintf(text, sizeof text, "kiribane_scripted: frame %ld: %s\n", static_cast<long>(runningFrame), what);
  if (n > 0) (void)!write(STDOUT_FILENO, text, static_cast<size_t>(n));
}

#if !defined(__SANITIZE_ADDRESS__)
// Putting the default action back before raising the signal again makes the process still die of
// it, so the parent sees the real cause of death and not a normal exit.
void OnCrash(int signal) {
  SayFrame(signal == SIGABRT ? "invariant no-crash broken: aborted" : "invariant no-crash broken: crashed");
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#endif

// A crash or a sanitizer report names its frame (what broke is in the report).
void NameFrameOnCrash() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers keep their own crash handlers, which print the stack.
  __sanitizer_set_death_callback([] { SayFrame("invariant no-sanitizer-report broken (report above)"); });
#else
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(signal, OnCrash);
#endif
}

// The result is always false, so a parser can report a problem and give up in one return
// statement.
bool Fail(const std::string& message) {
  std::cerr << "kiribane_scripted: " << message << "\n" << kUsage;
  return false;
}

// Succeeds only when the number uses up the whole text: "60fps" stops after two characters and is
// refused, and so is empty text, for which stod throws.
bool ParseNumber(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// Relative paths are resolved while the starting folder is still current, because RunScripted
// later changes into the data folder and the trace and pictures are written after that.
std::string Absolute(const std::string& path) { return std::filesystem::absolute(path).string(); }

// "focus,restart,die", any of them in any order.
bool ParseStyle(const std::string& text, AutoPlayStyle& style) {
  // An empty word between two commas matches no style and fails, but a comma at the very end
  // yields no further word and is accepted.
  std::stringstream words(text);
  for (std::string word; std::getline(words, word, ',');) {
    if (word == "focus") {
      style.focusAtEveryChance = true;
    } else if (word == "restart") {
      style.pauseRestartEveryLevel = true;
    } else if (word == "die") {
      style.dieOnceInFirstLevel = true;
    } else if (word == "chaos") {
      style.chaos = true;
    } else {
      return false;
    }
  }
  return !text.empty();
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--autoplay") {
      o.autoplay = true;
      continue;
    }
    // Every option past this point takes a value, and the next argument is taken as that value
    // even if it starts with dashes: "--frames --dt" fails as a bad number.
    if (i + 1 >= argc) return Fail("option " + arg + " needs a value");
    const std::string value = argv[++i];
    double number = 0;
    if (arg == "--data") {
      o.data = value;
    } else if (arg == "--frames") {
      // The comparison with the truncated value refuses fractions, so "1e3" passes as 1000 and
      // "2.5" does not.
      if (!ParseNumber(value, number) || number < 0 || number != static_cast<long>(number))
        return Fail("--frames needs a whole number >= 0");
      o.frames = static_cast<long>(number);
    } else if (arg == "--dt") {
      // Written as a negated comparison so that "nan", which stod accepts, is refused too.
      if (!ParseNumber(value, number) || !(number > 0)) return Fail("--dt needs a positive number of seconds");
      o.dt = static_cast<float>(number);
    } else if (arg == "--autoplay-style") {
      if (!ParseStyle(value, o.style))
        return Fail("--autoplay-style takes focus, restart, die and chaos, comma-separated");
      // Naming a style turns autoplay on by itself, without a separate --autoplay.
      o.autoplay = true;
    } else if (arg == "--draw-scale") {
      if (!ParseNumber(value, number) || !(number >= 0.01 && number <= 1))
        return Fail("--draw-scale needs a number from 0.01 to 1");
      o.drawScale = static_cast<float>(number);
    } else if (arg == "--seed") {
      // The range is tested before the cast, so a huge value is refused without being converted to
      // a long.
      if (!ParseNumber(value, number) || number < 0 || number > 4294967295.0 || number != static_cast<long>(number))
        return Fail("--seed needs a whole number from 0 to 4294967295");
      o.style.seed = static_cast<uint32_t>(number);
    } else if (arg == "--input") {
      o.input = Absolute(value);
    } else if (arg == "--trace") {
      o.trace = Absolute(value);
    } else if (arg == "--shot") {
      // The first colon ends the frame number and later ones belong to the path: "120:out/a:b.png"
      // saves frame 120 to "out/a:b.png".
      const size_t colon = value.find(':');
      if (colon == std::string::npos || !ParseNumber(value.substr(0, colon), number) || number < 0)
        return Fail("--shot needs FRAME:FILE.png");
      o.shots.emplace_back(static_cast<long>(number), Absolute(value.substr(colon + 1)));
    } else {
      return Fail("unknown option " + arg);
    }
  }
  if (o.data.empty()) return Fail("--data is required");
  // Has to come before the next check, which would otherwise refuse an autoplayed run without
  // --frames.
  if (o.frames < 0 && o.autoplay) o.frames = kAutoplayFrameLimit;
  if (o.frames < 0) return Fail("--frames is required");
  return true;
}

bool LoadInput(const std::string& path, ScriptedInput& input) {
  // No --input is not an error; the script stays empty and an automatic player may act from frame
  // 0.
  if (path.empty()) return true;
  std::ifstream file(path);
  if (!file) return Fail("cannot read input file " + path);
  std::stringstream text;
  text << file.rdbuf();
  std::string error;
  if (!input.Parse(text.str(), error)) return Fail(path + ": " + error);
  return true;
}

// Delivers this frame's scripted events and whatever the window produced.
// Returns false once the run loop would end.
bool DeliverMessages(const std::vector<WindowMessage>* events, const std::vector<WindowMessage>& played) {
  MessageQueue& queue = MessageQueue::Instance();
  // Scripted events are queued ahead of the player's, and a null pointer means the script has
  // nothing for this frame.
  if (events) {
    for (const WindowMessage& msg : *events) queue.Post(msg);
  }
  for (const WindowMessage& msg : played) queue.Post(msg);
  WindowMessage msg;
  // Runs until the queue is empty, so a message posted while another is being handled is still
  // handled before the frame runs.
  while (queue.Peek(msg)) {
    // A quit message ends the run at once and leaves whatever is queued behind it unhandled.
    if (msg.kind == WindowMessageKind::Quit) return false;
    Engine::Instance().WndProc(msg);
  }
  return !Global::quitRequested;
}

// Called after the frame has run, so the picture shows its result. A failed picture is only
// reported; the run goes on and its exit code does not change.
void TakeShots(const Options& o, long frame) {
  for (const auto& [shotFrame, path] : o.shots) {
    if (shotFrame != frame) continue;
    Renderer* renderer = Engine::Instance().renderer;
    if (!renderer || !renderer->SaveScreenshot(path))
      std::cerr << "kiribane_scripted: could not write the frame " << frame << " picture to " << path << "\n";
  }
}

int Run(const Options& o, const ScriptedInput& input, std::ostream* trace, AutoPlayer* player) {
  // No display needed: the GL path runs on SDL's offscreen driver, and the
  // sound goes to a silent device.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  FrameTrace::Instance().enabled = trace != nullptr;

  Global::timerFrequency = static_cast<float>(PerfFrequency());
  StartupSettings settings = ReadStartupSettings();
  Engine& engine = Engine::Instance();
  engine.Init(settings.width, settings.height, false);
  if (o.drawScale < 1.0f && engine.renderer && engine.renderer->renderSystem)
    engine.renderer->renderSystem->SetDrawScale(o.drawScale);
  // The scripted player takes over after the input file's last event.
  const long handOver = input.byFrame.empty() ? 0 : input.byFrame.rbegin()->first + 1;
  InvariantChecker checker;
  // The checker needs both an automatic player and the chaos style; other runs neither check
  // invariants nor install the crash handlers.
  const bool checking = player && o.style.chaos;
  int code = 0;
  long ranFrames = 0;
  if (checking) NameFrameOnCrash();
  for (long frame = 0; frame < o.frames; ++frame) {
    runningFrame = static_cast<sig_atomic_t>(frame);
    ranFrames = frame + 1;
    const auto it = input.byFrame.find(frame);
    std::vector<WindowMessage> played;
    if (player) {
      // The player is asked every frame, and the flag tells it whether it may take over: with a
      // last scripted event at frame 40, it turns true at frame 41.
      played = player->Next(frame, frame >= handOver);
      // Flushing each line keeps it ahead of a crash message, which bypasses the stream.
      for (const std::string& line : player->TakeLines()) std::cout << line << std::endl;
      if (player->Done()) break;
    }
    if (!DeliverMessages(it == input.byFrame.end() ? nullptr : &it->second, played)) break;
    // Game time advances by the same step however long the frame really takes, so 120 frames at
    // the default step are two seconds of play.
    engine.RunFrameWithDt(o.dt);
    if (trace) {
      *trace << frame << " " << EngineServices::DescribeStates() << "\n";
      for (const std::string& line : FrameTrace::Instance().Take()) *trace << frame << " " << line << "\n";
    }
    TakeShots(o, frame);
    // Checked after the trace and the pictures, so both still cover the frame that broke a rule.
    if (checking && !checker.Check(frame)) {
      std::cout << "kiribane_scripted: " << checker.Describe() << std::endl;
      code = kInvariantBroken;
      break;
    }
  }
  if (checking && code == 0) {
    std::cout << "chaos seed " << o.style.seed << ": no invariant broken in " << ranFrames << " frames, victory "
              << (player->SawVictory() ? "reached" : "not reached") << std::endl;
  }
  // Levels left unfinished are listed with the enemies still alive, which has to be read before
  // the engine shuts down.
  if (player) {
    for (const LevelRecord& record : player->Levels()) {
      if (!record.finished) {
        std::cout << AutoPlayer::Describe(record) << std::endl;
        std::cout << "  enemies alive:" << player->LiveEnemies() << std::endl;
      }
    }
  }
  engine.Shutdown();
  return code;
}

}  // namespace

const char* ScriptedUsage() { return kUsage; }

int RunScripted(int argc, char** argv, AutoPlayer* player) {
  Options o;
  ScriptedInput input;
  // The input file is read before the folder change, and either failure has already printed its
  // own message.
  if (!ParseOptions(argc, argv, o) || !LoadInput(o.input, input)) return 2;
  if (chdir(o.data.c_str()) != 0) {
    Fail("cannot enter data folder " + o.data);
    return 2;
  }
  std::ofstream traceFile;
  if (!o.trace.empty()) {
    traceFile.open(o.trace);
    if (!traceFile) {
      Fail("cannot write trace file " + o.trace);
      return 2;
    }
  }
  try {
    AutoPlayer own(o.style);
    // A player passed in is used only with autoplay on; otherwise Run gets null and only the
    // script supplies input.
    AutoPlayer* autoplay = o.autoplay ? (player ? player : &own) : nullptr;
    return Run(o, input, o.trace.empty() ? nullptr : &traceFile, autoplay);
  } catch (const std::exception& e) {
    std::cerr << "kiribane_scripted: An exception has occured! " << e.what() << "\n";
    return 1;
  }
}

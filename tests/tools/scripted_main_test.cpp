// kiribane_scripted as a program: its usage on request, and a run that stays
// headless whatever display the environment names.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/DisplaySocket.h"
#include "tests/support/ShellRun.h"
#include "tests/support/TestPaths.h"
#include "tools/scripted/ScriptedRunner.h"

namespace {

ShellResult RunScripted(const std::string& args, const std::string& env = "") {
  return RunShell(env + " " + KIRIBANE_SCRIPTED_BIN + " " + args + " 2>/dev/null");
}

// A display socket that only counts who connects and hangs up on them.
class CountingDisplay {
 public:
  CountingDisplay() {
    const DisplaySocket s = ListenAsDisplay(250, 350);
    listener = s.fd;
    socketPath = s.path;
    display = s.display;
    if (listener >= 0) acceptor = std::thread([this] {
        while (!stop) {
          pollfd p{listener, POLLIN, 0};
          if (poll(&p, 1, 50) <= 0) continue;
          const int client = accept(listener, nullptr, nullptr);
          if (client < 0) continue;
          ++connections;
          close(client);
        }
      });
  }
  ~CountingDisplay() {
    stop = true;
    if (acceptor.joinable()) acceptor.join();
    if (listener >= 0) close(listener);
    if (!socketPath.empty()) unlink(socketPath.c_str());
  }
  std::string display;
  std::atomic<int> connections{0};

 private:
  int listener = -1;
  std::string socketPath;
  std::atomic<bool> stop{false};
  std::thread acceptor;
};

}  // namespace

TEST(ScriptedMain, HelpPrintsTheUsageAndSucceeds) {
  for (const char* flag : {"--help", "-h", "--data /nowhere -h"}) {
    SCOPED_TRACE(flag);
    const ShellResult r = RunScripted(flag);
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    EXPECT_EQ(r.out, ScriptedUsage());
  }
  const ShellResult bad = RunScripted("--frobnicate");
  ASSERT_TRUE(WIFEXITED(bad.status));
  EXPECT_EQ(WEXITSTATUS(bad.status), 2);
}

// With a display named (and even a video driver asked for), the run never
// connects to it: a desktop's focus and input events would change the run.
TEST(ScriptedMain, ARunIsHeadlessWhateverTheEnvironmentNames) {
  CountingDisplay fake;
  if (fake.display.empty()) GTEST_SKIP() << "no display socket could be made";
  TempDir data;
  CopyDataFolder(std::string(KIRIBANE_SOURCE_DIR) + "/game", data.Path());
  data.Write("Setting.json", R"({"width": 320, "height": 180, "fullscreen": false})");
  const std::string shot = data.File("shot.png");
  const ShellResult r = RunScripted("--data " + data.Path() + " --frames 5 --shot 4:" + shot,
                               "env -u KIRIBANE_HEADLESS DISPLAY=" + fake.display + " SDL_VIDEODRIVER=x11");
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), 0);
  EXPECT_EQ(fake.connections.load(), 0);
  EXPECT_TRUE(std::filesystem::exists(shot)) << "nothing was drawn";
}

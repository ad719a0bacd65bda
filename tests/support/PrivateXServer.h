#pragma once
// A private Xvfb display (a free number of the server's own choosing), with
// openbox on it when asked, while the object lives; for the tests and benches
// that run the real game in a real window. The processes it starts end with
// the process that made them, even when that one is killed.
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ShellRun.h"

namespace private_x {

inline void EndWithParent() { prctl(PR_SET_PDEATHSIG, SIGTERM); }

// Starts `args` on `display`, in `dir` when given, its output written to
// `outPath` (dropped when none).
inline pid_t SpawnOn(const std::vector<std::string>& args, const std::string& display, const std::string& dir = "",
                     const std::string& outPath = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    EndWithParent();
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int out = open(outPath.empty() ? "/dev/null" : outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Asks `pid` to end, and makes it end after 10 s.
inline void StopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace private_x

class PrivateXServer {
 public:
  explicit PrivateXServer(const char* screen = "1280x720x24", bool windowManager = false) {
    int fds[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      private_x::EndWithParent();
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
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
    if (!display.empty() && windowManager) StartWindowManager();
  }
  ~PrivateXServer() {
    private_x::StopProcess(wm);
    private_x::StopProcess(pid);
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  std::string display;  // empty when none could be started (or its window manager could not)

 private:
  // Ready once it has announced itself on the root window.
  void StartWindowManager() {
    if (access("/usr/bin/openbox", X_OK) != 0) {
      display.clear();
      return;
    }
    wm = private_x::SpawnOn({"/usr/bin/openbox", "--sm-disable"}, display);
    for (int i = 0; i < 200; ++i) {
      if (RunShell("xprop -display " + display + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").out.find("window id") !=
          std::string::npos) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    display.clear();
  }
  pid_t pid = -1;
  pid_t wm = -1;
};

#pragma once
// A listening socket where X clients look for a local display, on the first
// free display number of a range: the start-up tests' stand-ins for a display.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <string>

struct DisplaySocket {
  int fd = -1;             // listening, or -1 when none could be made
  std::string path;        // the socket's file, removed by the owner
  std::string display;     // ":N"
};

inline DisplaySocket ListenAsDisplay(int first, int last) {
  // Made as an X server makes it, for machines that have never run one.
  if (mkdir("/tmp/.X11-unix", 01777) == 0) chmod("/tmp/.X11-unix", 01777);
  DisplaySocket s;
  for (int n = first; n < last && s.fd < 0; ++n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(path.c_str(), F_OK) == 0) continue;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 8) == 0) {
      s = {fd, path, ":" + std::to_string(n)};
    } else {
      close(fd);
    }
  }
  return s;
}

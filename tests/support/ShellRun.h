#pragma once
// A shell command run to its end, with what it printed on standard output.
#include <cstdio>
#include <string>

struct ShellResult {
  int status = -1;  // as pclose gives it; -1 when the command could not start
  std::string out;
};

inline ShellResult RunShell(const std::string& command) {
  ShellResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  r.status = pclose(pipe);
  return r;
}

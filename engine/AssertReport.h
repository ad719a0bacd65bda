#pragma once
#include <string>

// The standard reaction to a failed check: a line on standard error, the same
// facts logged at the assert level, the mouse cursor shown; the program goes on.
void AssertReport(const char* condition, const char* file, int line, const std::string& message);

// Only the unit's own file name, with its extension.
constexpr const char* KbFileName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}

// Reports when `cond` is false and yields the condition, so callers can
// write `if (!KB_CHECK(x, "msg")) return;`.
#define KB_CHECK(cond, message) \
  ((cond) ? true : (AssertReport(#cond, KbFileName(__FILE__), __LINE__, (message)), false))

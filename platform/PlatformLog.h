#pragma once
#include <sstream>
#include <string>

enum LogLevel : int {
  LOG_ERROR = 0x1,
  LOG_WARNING = 0x10,
  LOG_INFO = 0x100,
  LOG_DEBUG = 0x1000,
  LOG_ASSERT = 0x10000,
};

// The platform layer's way out to a log: it knows no logger, only a sink
// the layer above installs (the engine's Logger does, before main runs).
// Lines written while no sink is installed are dropped.
class PlatformLog {
 public:
  using Sink = void (*)(int level, const std::string& text);

  static void SetSink(Sink sink) { installed = sink; }
  static void Write(int level, const std::string& text) {
    if (installed) installed(level, text);
  }

 private:
  static inline Sink installed = nullptr;
};

// One log line at the given level from platform code:
// PLATFORM_LOG(LOG_ERROR, "Window creation failed: " << why).
#define PLATFORM_LOG(level, text)                   \
  do {                                              \
    std::ostringstream platformLogLine;             \
    platformLogLine << text;                        \
    PlatformLog::Write(level, platformLogLine.str()); \
  } while (0)

/*
 * Collects text in one shared buffer and, on Flush, turns it into a stamped line for each sink
 * whose mask has the level's bit. The platform layer's messages take the same path through a
 * callback installed during static initialisation.
 */
#include "engine/Logger.h"

#include <ctime>

#include "platform/SystemDialogs.h"

Logger& Logger::Instance() {
  static Logger instance;
  return instance;
}

namespace {
// The platform layer's lines join the engine's log like any other.
void LogPlatformLine(int level, const std::string& text) {
  Logger::Instance().Buffer() << text;
  Logger::Instance().Flush(level);
}
[[maybe_unused]] const bool platformSinkInstalled = (PlatformLog::SetSink(LogPlatformLine), true);
}  // namespace

Logger::~Logger() {
  // The logger owns its sinks, so they must come from new and not be deleted elsewhere.
  for (LogSink* sink : sinks) delete sink;
}

const char* Logger::LevelName(int level) {
  switch (level) {
    case LOG_ERROR: return "ERROR";
    case LOG_WARNING: return "WARNING";
    case LOG_INFO: return "INFO";
    case LOG_DEBUG: return "DEBUG";
    case LOG_ASSERT: return "ASSERT";
    default: return "";
  }
}

std::string Logger::FormatLine(int level, const std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The stamp takes 10 + 2 + 8 = 20 characters plus the terminator.
  char stamp[21] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d  %H:%M:%S", &utc);
  return std::string("[") + LevelName(level) + "] - [" + stamp + "] - " + text + "\n";
}

void Logger::Flush(int level) {
  const std::string line = FormatLine(level, buffer.str());
  buffer.str(std::string());
  // str() only empties the text; clear() resets error flags that would block later output.
  buffer.clear();
  for (LogSink* sink : sinks) {
    if (sink->levelMask & level) sink->file << line << "\n";
  }
  if (toDebugger) WriteDebugOutput(line);
}

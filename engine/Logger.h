#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Singleton.h"
#include "platform/PlatformLog.h"

struct LogSink {
  int levelMask = 0;
  std::ofstream file;
};

// Formats buffered text into one time-stamped line per Flush and sends it to
// the sinks and, once enabled, to the debugger output.
class Logger : public Singleton<Logger> {
 public:
  static Logger& Instance();

  std::ostringstream& Buffer() { return buffer; }
  void Flush(int level);
  void AddSink(LogSink* sink) { sinks.push_back(sink); }

  static const char* LevelName(int level);
  // "[LEVEL] - [YYYY-MM-DD  HH:MM:SS] - text\n"
  static std::string FormatLine(int level, const std::string& text);

  std::ostringstream buffer;
  std::vector<LogSink*> sinks;
  bool toDebugger = false;

 private:
  friend class Singleton<Logger>;
  Logger() = default;
  ~Logger();
};

// One log line at the given level: KB_LOG(LOG_ERROR, "Animation " << name << " not found!").
#define KB_LOG(level, text)                 \
  do {                                      \
    Logger::Instance().Buffer() << text;    \
    Logger::Instance().Flush(level);        \
  } while (0)

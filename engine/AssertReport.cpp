/*
 * Reports a failed check twice, first on standard error, then through the shared Logger, whose
 * buffer must be filled before Flush sends it at LOG_ASSERT.
 */
#include "engine/AssertReport.h"

#include <iostream>

#include "engine/Logger.h"
#include "platform/SystemDialogs.h"

void AssertReport(const char* condition, const char* file, int line, const std::string& message) {
  std::cerr << "Assertion '" << condition << "' failed in " << file << "line " << line << ": " << message
            << std::endl;
  Logger& log = Logger::Instance();
  log.Buffer() << "File: " << file << " Line: " << line << " Message : " << message;
  log.Flush(LOG_ASSERT);
  ShowSystemCursor(true);
}

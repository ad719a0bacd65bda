/*
 * Checks the text of log lines and the way a message travels: KB_LOG and a failed KB_CHECK each
 * end as one line at the debug output, which Captured collects in a vector. The logger is one
 * shared instance, so the tests that count lines set toDebugger themselves first. The assertion
 * report is also compared with what reaches stderr.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/AssertReport.h"
#include "engine/Logger.h"
#include "platform/SystemDialogs.h"

namespace {
struct Captured {
  std::vector<std::string> lines;
  Captured() {
    SetDebugOutputCapture([this](const std::string& l) { lines.push_back(l); });
  }
  // The hook holds a pointer to this object, so it is taken out before the vector it writes to is
  // gone.
  ~Captured() { SetDebugOutputCapture(nullptr); }
};
const std::regex kStamp(R"(\[\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d\])");
}  // namespace

TEST(Logger, LineFormatPerLevel) {
  // The last row is a level without a name: the brackets stay, empty, and the rest of the line
  // keeps its form.
  const struct {
    int level;
    const char* name;
  } cases[] = {{LOG_ERROR, "[ERROR]"}, {LOG_WARNING, "[WARNING]"}, {LOG_INFO, "[INFO]"},
               {LOG_DEBUG, "[DEBUG]"}, {LOG_ASSERT, "[ASSERT]"},  {0x3, "[]"}};
  for (const auto& c : cases) {
    const std::string line = Logger::FormatLine(c.level, "hello 42");
    const std::string prefix = std::string(c.name) + " - ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const std::string rest = line.substr(prefix.size());
    EXPECT_TRUE(std::regex_match(rest, std::regex(R"(\[\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d\] - hello 42\n)"))) << line;
  }
}

TEST(Logger, EachFlushIsOneLineAndEmptiesTheBuffer) {
  Captured cap;
  Logger::Instance().toDebugger = false;
  KB_LOG(LOG_INFO, "dropped before the debugger output is on");
  // A message logged while the output is off is lost, not held back: the count further down is 2,
  // not 3.
  EXPECT_TRUE(cap.lines.empty());

  Logger::Instance().toDebugger = true;
  KB_LOG(LOG_ERROR, "Animation " << "run" << " not found!");
  KB_LOG(LOG_DEBUG, "BOSS HP : " << 7);
  ASSERT_EQ(cap.lines.size(), 2u);
  EXPECT_NE(cap.lines[0].find("[ERROR] - ["), std::string::npos);
  EXPECT_NE(cap.lines[0].find("] - Animation run not found!\n"), std::string::npos);
  EXPECT_NE(cap.lines[1].find("] - BOSS HP : 7\n"), std::string::npos);
  EXPECT_TRUE(Logger::Instance().Buffer().str().empty());
}

TEST(AssertReport, WritesStderrLogsAndContinues) {
  Captured cap;
  Logger::Instance().toDebugger = true;
  const int cursorBefore = SystemCursorCount();
  testing::internal::CaptureStderr();
  const int value = 2;
  const bool ok = KB_CHECK(value == 1, "Bad stream!!");
  // The report carries the line of the KB_CHECK itself, so this must stay directly below it.
  const int line = __LINE__ - 1;
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "Assertion 'value == 1' failed in logger_test.cppline " + std::to_string(line) + ": Bad stream!!\n");
  ASSERT_EQ(cap.lines.size(), 1u);
  EXPECT_TRUE(std::regex_search(cap.lines[0], kStamp));
  EXPECT_NE(cap.lines[0].find("[ASSERT] - ["), std::string::npos);
  EXPECT_NE(cap.lines[0].find("] - File: logger_test.cpp Line: " + std::to_string(line) + " Message : Bad stream!!\n"),
            std::string::npos);
  // A failed check raises the system cursor count by one and leaves it raised, hence the
  // comparison with the count from before.
  EXPECT_EQ(SystemCursorCount(), cursorBefore + 1);

  testing::internal::CaptureStderr();
  EXPECT_TRUE(KB_CHECK(value == 2, "unused"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

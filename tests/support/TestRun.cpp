#include "tests/support/TestRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineServices.h"

namespace {

// Every test starts on the services, settings and environment of a fresh
// process, so a suite passes the same run whole, shuffled or one test at a time.
class FreshServices : public testing::EmptyTestEventListener {
 public:
  explicit FreshServices(std::vector<std::string> names) {
    for (std::string& name : names) {
      const char* value = std::getenv(name.c_str());
      environment.emplace_back(std::move(name), value ? std::optional<std::string>(value) : std::nullopt);
    }
  }

 private:
  void OnTestStart(const testing::TestInfo&) override {
    for (const auto& [name, value] : environment) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    EngineServices::ResetServices();
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

}  // namespace

int RunAllTests(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("KIRIBANE_HEADLESS", "1", 0);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(
      new FreshServices({"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "KIRIBANE_HEADLESS"}));
  return RUN_ALL_TESTS();
}

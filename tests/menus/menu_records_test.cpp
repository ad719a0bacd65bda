/*
 * Tests the menu's phase and panel records on their own, without a window, objects or input.
 * Scripted steps write their names to a shared log, and that log together with the returned flags
 * shows which step ran on which call. The remaining tests cover wrapping of the panel selection
 * and the easing curve.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/MenuPanel.h"
#include "menus/MenuPhase.h"

namespace {
// A step that records its calls and finishes on the listed call numbers.
struct Probe {
  // The log is held by pointer so that copies of a probe write to the same vector, which must
  // outlive them. With finishOn 2 the first call returns false, and the second and later ones
  // true.
  std::string name;
  std::vector<std::string>* log;
  int finishOn;
  int calls = 0;
  bool operator()(float) {
    log->push_back(name);
    return ++calls >= finishOn;
  }
};
}  // namespace

TEST(MenuRecords, StepRunsOneStepPerCallAndStaysInExit) {
  std::vector<std::string> log;
  MenuPhase phase(Probe{"enter", &log, 1}, Probe{"run", &log, 2}, Probe{"exit", &log, 1});
  std::vector<bool> results;
  for (int i = 0; i < 5; ++i) results.push_back(phase.Step(0.1f));
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "run", "run", "exit", "exit"}))
      << "a finished step's successor runs from the next call; exit repeats";
  // The flags are those of the step that ran: enter finishes, run needs two calls, and exit
  // reports true each time it repeats.
  EXPECT_EQ(results, (std::vector<bool>{true, false, true, true, true}));
  EXPECT_EQ(phase.phase, MenuPhase::EXIT);

  // The panel record follows the same rule, and its phase can be re-armed.
  log.clear();
  MenuPanel panel(nullptr, nullptr, MenuStepDone, Probe{"run", &log, 1}, Probe{"exit", &log, 1});
  // The first call uses up the enter step, which logs nothing; the second runs and finishes "run".
  // Exit is armed but not yet called, so the log ends with a single entry.
  panel.Step(0.1f);
  panel.Step(0.1f);
  EXPECT_EQ(panel.phase, MenuPhase::EXIT);
  panel.phase = MenuPhase::ENTER;
  panel.Step(0.1f);
  EXPECT_EQ(panel.phase, MenuPhase::RUN);
  EXPECT_EQ(log, std::vector<std::string>{"run"});
}

TEST(MenuRecords, SelectionWrapsOverFivePanelsAndIdlesTheLoser) {
  MenuPanel panel(nullptr, nullptr, MenuStepDone, MenuStepDone, MenuStepDone);
  const struct {
    int from;
    bool next;
    int to;
  } cases[] = {{0, true, 1}, {4, true, 0}, {0, false, 4}, {3, false, 2}};
  for (const auto& c : cases) {
    int index = c.from;
    // Set again for each case, because the previous call left the look at idle and the check below
    // would pass without any change.
    panel.look = LOOK_HOVER;
    if (c.next) {
      panel.SelectNext(index);
    } else {
      panel.SelectPrevious(index);
    }
    EXPECT_EQ(index, c.to) << c.from << (c.next ? " next" : " previous");
    EXPECT_EQ(panel.look, LOOK_IDLE);
  }
}

TEST(MenuRecords, EaseRisesFromZeroToOne) {
  EXPECT_FLOAT_EQ(MenuEase(0.0f, 0.7f), 0.0f);
  EXPECT_NEAR(MenuEase(0.7f, 0.7f), 1.0f, 1e-6f);
  // Half the time already gives sin(45°), about 0.707 instead of a linear 0.5: the curve starts
  // fast and slows towards its end.
  EXPECT_NEAR(MenuEase(0.35f, 0.7f), 0.70710678f, 1e-6f);
}

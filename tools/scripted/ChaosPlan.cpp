#include "tools/scripted/ChaosPlan.h"

namespace {

// One chance in this many a frame: rarely in plain play, often at the odd
// moments a disruption is likeliest to find a fault in.
constexpr int kPlainOdds = 500;
constexpr int kSpecialOdds = 60;
constexpr int kPausedOdds = 90;

}  // namespace

ChaosPlan::ChaosPlan(uint32_t seed) : random(seed) {}

int ChaosPlan::Between(int low, int high) {
  // Modulo on the raw engine: the standard fixes its output, not that of the
  // distributions, so runs repeat on every library.
  const uint32_t span = static_cast<uint32_t>(high - low + 1);
  return low + static_cast<int>(random() % span);
}

ChaosAction ChaosPlan::Next(long frame, const ChaosMoment& moment) {
  if (!moment.inLevel || frame < quietUntil) return ChaosAction::None;
  const int odds = moment.paused ? kPausedOdds : moment.special ? kSpecialOdds : kPlainOdds;
  if (Between(1, odds) != 1) return ChaosAction::None;

  ChaosAction action = ChaosAction::None;
  if (moment.paused) {
    // Under the pause menu: keys and strokes only; it closes on its own.
    action = Between(0, 1) ? ChaosAction::KeySpam : ChaosAction::Stroke;
  } else {
    const int roll = Between(0, 99);
    if (roll < 35) {
      action = ChaosAction::PauseResume;
    } else if (roll < 50) {
      action = ChaosAction::FocusLoss;
    } else if (roll < 70) {
      action = ChaosAction::KeySpam;
    } else if (roll < 90) {
      action = ChaosAction::Stroke;
    } else if (roll < 97) {
      action = moment.canRestart ? ChaosAction::Restart : ChaosAction::PauseResume;
    } else {
      action = moment.canLeave ? ChaosAction::MainMenu : ChaosAction::PauseResume;
    }
  }
  quietUntil = frame + Between(60, 300);
  return action;
}

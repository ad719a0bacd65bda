#pragma once
#include <cstdint>
#include <random>

// What the chaos player does to the game besides playing it.
enum class ChaosAction {
  None,
  PauseResume,  // Escape, then Escape again after a while
  Restart,      // pause, Restart, Yes
  MainMenu,     // pause, Main menu, Yes, then Play again
  FocusLoss,    // the window loses focus and gets it back
  KeySpam,      // Escape and Enter pressed over and over
  Stroke,       // a stroke drawn anywhere on the screen
};

// What the game is doing this frame, as far as the choice of a moment goes.
struct ChaosMoment {
  bool inLevel = false;    // a level is loaded and the heroine is in it
  bool special = false;    // doors, score board, cinematic, focus, orbs, a death
  bool paused = false;     // the pause menu is open
  bool canRestart = false; // this level was not yet restarted by chaos
  bool canLeave = false;   // a trip to the main menu is still allowed
};

// The seeded choice of when and how the chaos player disrupts the game: the
// same seed gives the same choices for the same moments. Quiet for a while
// after each disruption so that the game still gets played through.
class ChaosPlan {
 public:
  explicit ChaosPlan(uint32_t seed);

  // This frame's disruption, or None.
  ChaosAction Next(long frame, const ChaosMoment& moment);
  // A number in [low, high], from the same seed.
  int Between(int low, int high);

 private:
  std::mt19937 random;
  long quietUntil = 0;
};

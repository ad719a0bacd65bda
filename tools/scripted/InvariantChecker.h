#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/Vector2D.h"

class AIComponent;
class GameObject;
class GameState;

// The first rule a run broke: its frame, a short name and what was seen.
struct BrokenInvariant {
  long frame = 0;
  std::string name;
  std::string detail;
};

// Looks at the game after every frame and keeps the first broken rule of
// those a person's play must never break:
//   still-while-paused   the heroine does not move while the pause menu is on
//   still-while-frozen   nor while the doors and the score board hold the world
//   pause-keeps-freeze   closing the pause leaves the world as frozen as it was
//   enemies-updated      a live enemy outside a pause is in an updated AI list
//                        (the parts a controller drives excepted)
//   dead-stays-dead      a dead enemy never comes back to life
//   kill-once            the kill count rises only in a frame an enemy died
//   level-finishes       an attempt at a level ends within `playFrameLimit`
//                        frames of play, and a level is left within
//                        `attemptFrameLimit` frames in all (deaths included)
//   next-level-loads     after a won level's board the next level (or the
//                        victory screen) is live within `loadFrameLimit`
//   choice-carried-out   a restart or a trip to the main menu, once chosen,
//                        is under way or done within `choiceFrameLimit`
class InvariantChecker {
 public:
  // False once a rule is broken (the first one is kept).
  bool Check(long frame);
  const std::optional<BrokenInvariant>& Broken() const { return broken; }
  std::string Describe() const;

  long playFrameLimit = 12000;
  long attemptFrameLimit = 30000;
  long loadFrameLimit = 900;
  long choiceFrameLimit = 1800;

  // The heroine's sigh after an ambush is under way.
  static bool Sighing(const GameState& game);

 private:
  // Which lists and updates a freeze or a pause stops, read off the managers.
  struct Freeze {
    bool aiPaused = false;
    unsigned ai = 0, timers = 0, tweens = 0, physics = 0, particles = 0;
    bool input = false;
    bool operator==(const Freeze&) const = default;
    std::string Describe() const;
  };
  static Freeze ReadFreeze();

  void Break(long frame, const std::string& name, const std::string& detail);
  void CheckStill(long frame, GameState& game);
  void CheckPauseFreeze(long frame, GameState& game);
  void CheckEnemies(long frame);
  void CheckLevel(long frame, GameState* game);
  void CheckChoice(long frame);

  std::optional<BrokenInvariant> broken;

  // The frame before, as the rules compare it.
  GameObject* player = nullptr;
  std::string level;
  Vector2D playerAt;
  bool paused = false;
  bool frozen = false;
  int scoreStep = -1;

  // Open pause: the world's freeze as it found it.
  bool inPause = false;
  Freeze beforePause;
  bool sighingBeforePause = false;
  bool ambushBeforePause = false;  // the camera held an ambush arena when the pause opened
  GameObject* pausedPlayer = nullptr;

  // Every enemy object seen alive or dead last frame; dropped once gone.
  std::map<const GameObject*, bool> enemyDead;
  int kills = 0;

  long attemptPlayFrames = 0;
  long attemptFrames = 0;
  std::string framesLevel;  // the level `attemptFrames` counts in, live or not
  long boardGoneAt = -1;  // a won level's board left at this frame
  long choiceAt = -1;     // a restart or a menu trip was chosen at this frame
  std::string wonLevel;
};

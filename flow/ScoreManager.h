#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Singleton.h"

// The door transitions and the score screen between levels. For now the
// request flags, the step machine's fields and the calls the scenes make;
// until the doors and the board exist every transition completes at once.
class ScoreManager : public Singleton<ScoreManager> {
 public:
  static ScoreManager& Instance();

  // Scene start: controls stay off until the doors have opened.
  void Init();
  // Scene end.
  void Reset();
  void Update(float dt);
  void CreateDoors(bool forMenu);
  bool StartGameTransition(float dt);
  bool LevelExitTransition(float dt, const std::string& coverName);
  bool MenuEntryTransition(float dt, const std::string& coverName);
  void ToggleEnabled();
  void SkipCountUp();

  std::function<void(const std::string&)> levelComplete;
  int32_t step = 0;  // -1 idle, 0..1 doors at a scene start, 2..7 score screen, 8 next level
  bool enabled = true;
  bool reloadLevel = false;
  // A way back to the main menu through the doors is under way; the menu
  // screen keeps its title pictures hidden until the doors have opened.
  bool returnToMenu = false;
  bool countSkipped = false;
  float stepTime = 0.0f;
  float levelTime = 0.0f;
  int32_t timeScore = 0;
  int32_t shownTime = 0;
  int32_t kills = 0;
  int32_t shownKills = 0;
  int32_t pickups = 0;
  int32_t shownPickups = 0;
  bool continueReady = false;

 private:
  ScoreManager() = default;
  virtual ~ScoreManager() = default;
  // The doors open: controls back and the frozen scene goes on.
  void Thaw();
};

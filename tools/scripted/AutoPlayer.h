#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Vector2D.h"
#include "platform/WindowMessage.h"
#include "tools/scripted/ChaosPlan.h"

class GameObject;
class GameState;

// How the scripted player plays besides getting through.
struct AutoPlayStyle {
  // Focus mode whenever the heroine has the energy, not only before a crowd.
  bool focusAtEveryChance = false;
  // Pauses once in every level and restarts it from the pause menu.
  bool pauseRestartEveryLevel = false;
  // Lets the enemies of the first level kill her once, chooses Main menu on
  // the game-over screen, then plays the game again from the menu.
  bool dieOnceInFirstLevel = false;
  // Plays on, but at moments chosen from `seed` pauses and resumes, restarts,
  // goes to the main menu and back, loses window focus, presses Escape and
  // Enter over and over and draws strokes anywhere.
  bool chaos = false;
  uint32_t seed = 1;
};

// What the scripted player saw of one level. Kills and pick-ups are those of
// the attempt that reached the level's end (what its score board counts);
// frames, hits taken and deaths add up over every attempt.
struct LevelRecord {
  std::string level;  // file name without folder and extension, "level1_1"
  long frames = 0;
  int kills = 0;
  int pickups = 0;
  int hitsTaken = 0;
  int deaths = 0;
  int restarts = 0;
  int focusUses = 0;
  // Right presses meant to start focus mode (energy for it and an enemy in
  // view open to a stroke).
  int focusTries = 0;
  // The heroine touched the level-end object when the level closed.
  bool reachedLevelEnd = false;
  // The score board's lines once it had counted up; -1 when never shown.
  int boardKills = -1;
  int boardTime = -1;
  int boardPickups = -1;
  // Seconds of play in the attempt until the level's end, by the frames seen.
  float seconds = 0.0f;
  bool finished = false;
  float lastX = 0.0f;  // where the heroine was last seen
  // What the level held as each attempt began, one list an attempt: every
  // enemy, breakable, pick-up and spawn trigger by name and place, and the
  // arena waves and camera events waiting. A restart begins as a fresh start.
  std::vector<std::vector<std::string>> openings;
};

// Plays the game as a person does: before every frame it looks at the running
// game (states, the heroine, enemies, shots, pick-ups, camera, ground, the
// board and the menus) and answers with the key, mouse-move and button
// messages a player's hands would make. It reads nothing random and keeps no
// clock of its own, so the same data give the same run frame for frame.
class AutoPlayer {
 public:
  explicit AutoPlayer(AutoPlayStyle style = {});

  // The input for the coming frame. With `act` false it only watches (an
  // input file still drives the run) and sends nothing.
  std::vector<WindowMessage> Next(long frame, bool act = true);

  // Back at the main menu after the victory screen.
  bool Done() const { return done; }
  bool SawVictory() const { return sawVictory; }
  const std::vector<LevelRecord>& Levels() const { return levels; }
  // The level lines finished since the last call, ready to print.
  std::vector<std::string> TakeLines();
  // The enemies alive now, "name@x,y" each, for a run that stopped short.
  std::string LiveEnemies() const;
  // "level1_1: frames 4200, kills 6, pick-ups 3, hits taken 1, deaths 0".
  static std::string Describe(const LevelRecord& record);
  // Every main state or sub-state change, "<frame> <states>".
  const std::vector<std::string>& StateChanges() const { return stateChanges; }

 private:
  struct Stroke {
    Vector2D from;  // world
    Vector2D to;
    int step = -1;  // -1: none under way
  };

  void Tap(int key, long frame);
  void Hold(int key, bool on);
  void MoveMouseToWorld(Vector2D world);
  void MoveMouseToScreen(Vector2D game);
  // A menu picture's point: laid out on the design screen, scaled to the view.
  void MoveMouseToPicture(Vector2D design);
  void Flush(long frame);

  void Menus(long frame);
  // The chaos style's turn: true while a disruption keeps the hands busy.
  bool Chaos(long frame);
  void StartChaos(ChaosAction action, long frame);
  ChaosMoment Moment() const;
  void ChooseInPause(const char* buttonName, long frame);
  bool CloseStrayPage(long frame);
  void Splash(long frame);
  void MainMenu(long frame);
  void Pause(long frame);
  void GameOver(GameState& game, long frame);
  void ScoreBoard(long frame);
  void Play(GameState& game, long frame);
  bool Boss(GameState& game, long frame);

  void Watch(GameState* game);
  void BeginAttempt(GameState& game);
  static std::vector<std::string> Opening();
  void CloseLevel(GameState& game);
  // Kills and pick-ups seen so far in this attempt.
  void Count(LevelRecord& record);
  LevelRecord* Current();
  // Still to die once in the first level, on purpose.
  bool PlayingToDie() const;

  bool ContinueStroke();
  bool FindStroke(const GameObject* target, Stroke& found) const;
  bool StartStrokeAcross(GameObject* target);
  int WalkDirection(GameState& game, GameObject* target, bool& wantJump);
  // In the air over a gap she keeps going the way she left the ground:
  // stopping there for a stroke, or turning back, drops her into it.
  void CarryOverGaps(GameState& game);
  // A gap begins within `distance` of her side facing `way`.
  bool GapWithin(GameState& game, int way, float distance) const;
  bool GroundAt(GameState& game, float x, float fromY, float depth) const;
  bool SolidAt(GameState& game, Vector2D p) const;

  AutoPlayStyle style;
  std::vector<WindowMessage> out;
  std::set<int> held;
  std::map<int, long> releaseAt;  // tapped keys and the frame they go up
  std::map<int, long> lastTap;
  Vector2D mouseClient{-1.0f, -1.0f};

  // Watching.
  std::string lastStates;
  std::vector<std::string> stateChanges;
  std::vector<LevelRecord> levels;
  std::vector<std::string> lines;
  GameObject* lastPlayer = nullptr;
  float lastLevelTime = 0.0f;
  int lastHitpoint = -1;
  bool lastDead = false;
  bool lastFocus = false;
  int lastScoreStep = -1;
  std::map<GameObject*, bool> enemyAlive;
  std::map<GameObject*, bool> pickupTaken;
  int attemptKills = 0;
  int attemptPickups = 0;
  float attemptSeconds = 0.0f;
  bool inLevel = false;
  bool sawVictory = false;
  bool done = false;
  bool diedOnPurpose = false;
  std::set<std::string> pausedIn;  // levels already paused and restarted
  bool restartPending = false;

  // Playing.
  Stroke stroke;
  long lastFocusTry = -1000;
  std::map<GameObject*, long> ignoredUntil;
  GameObject* blockedTarget = nullptr;
  long blockedSince = 0;
  int groundWay = 0;  // the way she was walking when last on the ground
  int carryWay = 0;   // this turn's way over a gap, held whatever else asks
  float stuckX = 0.0f;
  long stuckSince = 0;
  long frameNow = 0;

  // Chaos.
  ChaosPlan chaos;
  std::multimap<long, WindowMessage> chaosMessages;  // sent at their frame
  std::multimap<long, int> chaosTaps;                // keys tapped at their frame
  long chaosBusyUntil = -1;
  long pauseHoldUntil = -1;  // a chaos pause stays open until then
  bool menuPending = false;  // on the way to the main menu from the pause
  int menuTrips = 0;
  std::set<std::string> chaosRestarted;
};

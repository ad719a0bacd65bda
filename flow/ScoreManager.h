#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Singleton.h"
#include "engine/Vector2D.h"

class AnimationSpriteCom;
class FTFontComponent;
class GameObject;

// The values of ScoreManager::step.
enum ScoreStep : int32_t {
  SCORE_IDLE = -1,
  SCORE_DOORS_CLOSE = 0,   // scene start: doors close over the cover
  SCORE_DOORS_OPEN = 1,    // scene start: doors open onto the scene
  SCORE_WAIT_PLAYER = 2,   // level won: wait for the player objects
  SCORE_CLOSE_LEVEL = 3,   // doors close over the won level
  SCORE_BOARD_IN = 4,
  SCORE_COUNT_UP = 5,
  SCORE_BOARD_OUT = 6,
  SCORE_OPEN_LEVEL = 7,    // doors open onto "LoadBack"
  SCORE_NEXT_LEVEL = 8,    // the gameplay state loads the next level
};

// The two-door curtain of every change of scene and the score board between
// two levels. While a transition runs the scene behind it is frozen; the
// doors thaw it once they are open again. Every object it uses belongs to the
// newest state and goes with it; the manager owns only its text lines.
class ScoreManager : public Singleton<ScoreManager> {
 public:
  static ScoreManager& Instance();

  // Scene start: text lines, labels, freeze, controls off. Leaves `step`.
  void Init();
  // Scene end.
  void Reset();
  void Update(float dt);
  void CreateDoors(bool forMenu);
  void CloseDoors(float dt, int32_t nextStep);
  void OpenDoors(float dt, int32_t nextStep);
  // Once per door phase.
  void PlayStepSound(const std::string& name);
  // Each is true once its transition is over.
  bool StartGameTransition(float dt);
  bool LevelExitTransition(float dt, const std::string& coverName);
  bool MenuEntryTransition(float dt, const std::string& coverName);

  // The score board.
  void WaitForPlayer();
  void ShowScoreBoard(float dt);
  void CountUpScores(float dt);
  void HideScoreBoard(float dt);
  bool CountUpLine(int32_t target, int32_t& shown, int32_t increment, int line);
  void SkipCountUp();
  void ToggleEnabled();

  std::function<void(const std::string&)> levelComplete;
  // The gameplay scene's checkpoint test and revive (or walk-in), reached
  // while the doors open; unset outside the gameplay scene.
  std::function<bool()> hasCheckpoint;
  std::function<void()> revivePlayer;

  int32_t step = SCORE_DOORS_CLOSE;
  bool enabled = true;
  bool reloadLevel = false;
  // A way back to the main menu through the doors is under way; the menu
  // screen keeps its title pictures hidden until the doors have opened.
  bool returnToMenu = false;
  bool countSkipped = false;
  float stepTime = 0.0f;
  std::vector<FTFontComponent*> scoreLines;  // owned
  float levelTime = 0.0f;
  int32_t timeScore = 0;
  int32_t shownTime = 0;
  int32_t kills = 0;
  int32_t shownKills = 0;
  int32_t pickups = 0;
  int32_t shownPickups = 0;
  bool continueReady = false;
  bool soundPlayed = false;
  int32_t doorPhase = 0;
  int32_t doorTicks = 0;
  GameObject* doorLeft = nullptr;
  GameObject* doorRight = nullptr;
  GameObject* scoreBoard = nullptr;
  GameObject* scoreBoardOut = nullptr;
  GameObject* loadFront = nullptr;
  GameObject* loadBack = nullptr;
  GameObject* killedLabel = nullptr;
  GameObject* orbLabel = nullptr;
  GameObject* timeLabel = nullptr;
  GameObject* scoreHeader = nullptr;
  GameObject* continueButton = nullptr;
  Vector2D killsLineBase;
  Vector2D timeLineBase;
  Vector2D pickupsLineBase;
  // Where the board stands and its size factor for the window, fixed when
  // it unrolls.
  Vector2D boardCentre;
  float boardScale = 1.0f;
  bool stopShaken = false;
  bool finalPopDone = false;
  bool quietCount = false;
  // Time of frames shorter than one door tick or one count step, kept until
  // it adds up to a whole one.
  float doorTickCarry = 0.0f;
  float countCarry = 0.0f;
  // The revive wait has been reported as impossible in this transition.
  bool reviveReported = false;

  static constexpr float kDoorTicksPerSecond = 62.5f;
  static constexpr float kCountPerSecond = 100.0f;

 private:
  friend class Singleton<ScoreManager>;
  ScoreManager() = default;
  virtual ~ScoreManager();

  // Ticks or count steps for this frame. A frame of at least one whole step
  // counts its whole steps as the frame-capped game always has; a shorter
  // one adds to `carry` so an uncapped frame rate still moves on.
  static int32_t WholeSteps(float dt, float perSecond, float& carry);
  void AdvanceDoorTicks(float dt);
  // Behind the doors closing over a won level, the cover they will open onto
  // is decoded ahead; once they are shut it takes the level's place.
  void CoverWonLevel();
  void SetDoorsX(float left, float right);
  void FreezeScene();
  void ThawScene();
  // The revive object has played its current animation out, or there is
  // nothing on it to wait for (reported once).
  bool ReviveFinished(GameObject* revive);
  // The board's animation has reached its last frame, or there is none.
  bool BoardAnimationDone(GameObject* board, const char* what);
  void PlaceLine(int line, const Vector2D& at);
  void SetLineText(int line, const std::string& text);
  void ShowLine(int line, bool visible);
  void DeleteLines();
  void Pop(GameObject* label, float p);
  // A point of the board's design layout in the world.
  Vector2D BoardPoint(const Vector2D& offset) const;
  // Start x of a line showing `value` from its one-digit base.
  float LineStartX(const Vector2D& base, int32_t value) const;
  void ForgetObjects();
};

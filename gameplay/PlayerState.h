#pragma once
#include <cstdint>
#include <memory>

#include "engine/Vector2D.h"

class AnimationSpriteCom;
class GameObject;
class PlayerMoveBehaviour;
class PlayerPossessBehaviour;
class PlayerSlashBehaviour;
class PlayerSlowTimeBehaviour;
template <typename T>
class Timer;

// PlayerState::inputState.
enum PlayerInputState : int32_t {
  PLAYER_INPUT_IDLE = 0,
  PLAYER_INPUT_SLASHING = 2,
  PLAYER_INPUT_REVIVING = 5,
  PLAYER_INPUT_SIGHING = 6,
  PLAYER_INPUT_AUTO_WALKING = 7,
};

// The player's input controller: turns the keyboard and the mouse into calls
// on the player's behaviours once a frame, moves the cursor, and runs the
// three scripted sequences without control (the revive at a checkpoint, the
// sigh after an ambush, the walk-in at a level start). The gameplay state
// owns exactly one; the cursor, revive and sigh objects and the walk timer
// belong to the state's lists, so deleting the controller frees only itself.
class PlayerState {
 public:
  explicit PlayerState(GameObject* player);
  ~PlayerState();
  PlayerState(const PlayerState&) = delete;
  PlayerState& operator=(const PlayerState&) = delete;

  // Looks up the behaviours and makes the walk timer, the cursor and the two
  // sequence objects (only the timer in the editor).
  void Init(GameObject* player);
  // Called by the gameplay state's input step while the game is not paused.
  void Update(float dt);
  // The partner brings the heroine back at a checkpoint.
  void Revive();
  // The level-start walk-in; a second call while walking does nothing.
  void StartAutoWalk();

  void UpdateCursor();
  void StartSigh();
  void EndSigh();
  void EndRevive();
  void EndAutoWalk();

  GameObject* player = nullptr;
  Vector2D mouseWorld;
  PlayerSlashBehaviour* slash = nullptr;
  PlayerMoveBehaviour* move = nullptr;
  PlayerPossessBehaviour* possess = nullptr;
  PlayerSlowTimeBehaviour* slowTime = nullptr;
  GameObject* reviveObject = nullptr;
  GameObject* sighObject = nullptr;
  int32_t inputState = PLAYER_INPUT_IDLE;
  GameObject* cursorObject = nullptr;
  AnimationSpriteCom* cursorSprite = nullptr;
  bool cursorWaitsForMouse = false;  // hidden until the mouse is first seen
  Timer<PlayerState>* autoWalkTimer = nullptr;  // owned by TimerManager
  bool sighRequested = false;  // set when an ambush ends

 private:
  void MapMouse();
  // Callbacks left in the sequence objects' animations check it.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
};

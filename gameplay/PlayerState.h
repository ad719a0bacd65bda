#pragma once
#include <cstdint>

class GameObject;
template <typename T>
class Timer;

// The player's input controller, owned by the gameplay state. It makes the
// player's cursor, revive and sigh objects in the newest state; deleting it
// frees only the controller (the objects are the state's).
class PlayerState {
 public:
  enum InputMode : int32_t { INPUT_NORMAL = 0, INPUT_REVIVING = 1, INPUT_AUTO_WALK = 2 };

  explicit PlayerState(GameObject* player);
  ~PlayerState();
  PlayerState(const PlayerState&) = delete;
  PlayerState& operator=(const PlayerState&) = delete;

  // The player's per-frame input.
  void Update(float dt);
  // The partner brings the heroine back at the checkpoint.
  void Revive();
  // Walks the heroine into the level; only the first call of a walk acts.
  void StartAutoWalk();

  GameObject* player = nullptr;
  GameObject* cursor = nullptr;
  GameObject* revive = nullptr;
  GameObject* sigh = nullptr;
  int32_t inputMode = INPUT_NORMAL;
  bool sighRequested = false;  // set when an ambush ends

 private:
  void OnReviveEnd();
  void EndAutoWalk();

  Timer<PlayerState>* walkTimer = nullptr;
};

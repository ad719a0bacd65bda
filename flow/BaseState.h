#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class GameObject;
class ITimer;
template <typename T>
class Timer;

enum StateStatus : int32_t {
  STATE_NEW = 0,
  STATE_RUNNING = 1,  // set by the enter hook of the main states
  STATE_EXITED = 3,   // set by their exit hook
};

// One screen of the game. While loaded, a state lends its object list, name
// index and timer list to the systems, so whatever is made while it is the
// newest state belongs to it and goes away with it.
class BaseState {
 public:
  BaseState() = default;
  BaseState(const BaseState&) = delete;
  BaseState& operator=(const BaseState&) = delete;

  // Frees only the storage of the lists: Unload has emptied them.
  virtual ~BaseState();
  virtual void Update(float dt) = 0;
  virtual void HandleInput(float) {}
  // Frees what the state owns apart from its lists; may run more than once.
  virtual void Cleanup() = 0;
  virtual void PreLoad() = 0;
  virtual void PostUnload() = 0;
  virtual void OnEnter() = 0;
  virtual void OnExit() = 0;
  // Last step of Load: build the objects, register the state's own lists.
  virtual void Init() = 0;
  // First step of Unload: remove what Init registered.
  virtual void Free() = 0;

  void Load();
  void Unload();

  std::string name;
  std::multimap<std::string, GameObject*> objectIndex;
  std::vector<GameObject*> objects;
  Timer<BaseState>* clock = nullptr;  // owned by the timer manager via `timers`
  std::vector<ITimer*> timers;
  int32_t status = STATE_NEW;

 private:
  void JoinSystems();
  void LeaveSystems();
};

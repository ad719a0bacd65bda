#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class BaseState;

// Holds the main state and the stack of sub-states over it, owns them all,
// drives the top one each frame and runs the hook sequences of entering and
// leaving a state.
class StateManager : public Plugin, public Singleton<StateManager> {
 public:
  static StateManager& Instance();

  void Update(float dt) override;
  // Replaces the main state; null changes nothing.
  void ChangeState(BaseState* state);
  void PushSubState(BaseState* state);
  void PopSubState();
  void PopAllSubStates();
  // Engine shut-down: the sub-states, then the main state.
  void Shutdown();

  // "<main> <sub> ..." by state names; empty without a main state.
  std::string Describe() const;

  BaseState* mainState = nullptr;
  std::vector<BaseState*> subStates;
  std::function<void()> deferredAction;

 private:
  friend class Singleton<StateManager>;
  StateManager() = default;
  ~StateManager() override = default;
  static void Leave(BaseState* state);
  // A state left inside the update may be the one whose HandleInput or
  // Update is still running: it is deleted when the update is over.
  void Retire(BaseState* state);

  bool updating = false;
  std::vector<BaseState*> retired;
};

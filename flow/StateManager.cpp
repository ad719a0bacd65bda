#include "flow/StateManager.h"

#include <algorithm>

#include "engine/Logger.h"
#include "flow/BaseState.h"

StateManager& StateManager::Instance() {
  static StateManager instance;
  return instance;
}

void StateManager::Update(float dt) {
  updating = true;
  if (!subStates.empty()) {
    subStates.back()->HandleInput(dt);
    // The top may have changed under HandleInput.
    if (!subStates.empty()) subStates.back()->Update(dt);
  } else if (mainState && mainState->status == STATE_RUNNING) {
    mainState->HandleInput(dt);
    if (subStates.empty() && mainState) mainState->Update(dt);
  }
  if (deferredAction) {
    const std::function<void()> action = std::move(deferredAction);
    deferredAction = nullptr;
    action();
  }
  updating = false;
  for (BaseState* state : retired) delete state;
  retired.clear();
}

void StateManager::Leave(BaseState* state) {
  state->Unload();
  state->PostUnload();
  state->OnExit();
}

void StateManager::Retire(BaseState* state) {
  if (updating) {
    retired.push_back(state);
  } else {
    delete state;
  }
}

void StateManager::ChangeState(BaseState* state) {
  if (!state) {
    KB_LOG(LOG_ERROR, "ChangeState without a state: the current state stays");
    return;
  }
  PopAllSubStates();
  if (mainState) {
    BaseState* old = mainState;
    Leave(old);
    mainState = nullptr;
    Retire(old);
  }
  state->PreLoad();
  state->Load();
  state->OnEnter();
  mainState = state;
}

void StateManager::PushSubState(BaseState* state) {
  if (!state) {
    KB_LOG(LOG_ERROR, "PushSubState without a state: nothing is pushed");
    return;
  }
  state->PreLoad();
  state->Load();
  state->OnEnter();
  subStates.push_back(state);
}

void StateManager::PopSubState() {
  if (subStates.empty()) return;
  BaseState* top = subStates.back();
  Leave(top);
  Retire(top);
  // The hooks may have changed the stack; take out exactly this state.
  for (auto it = subStates.end(); it != subStates.begin();) {
    --it;
    if (*it == top) {
      subStates.erase(it);
      break;
    }
  }
}

void StateManager::PopAllSubStates() {
  // Bottom first, as the stack was built; each state clears its own lists.
  // A state leaves the stack before it is deleted, so the hooks of the
  // states above never meet a dangling entry.
  const std::vector<BaseState*> all = subStates;
  for (BaseState* state : all) {
    Leave(state);
    subStates.erase(std::remove(subStates.begin(), subStates.end(), state), subStates.end());
    Retire(state);
  }
}

void StateManager::Shutdown() {
  PopAllSubStates();
  if (mainState) {
    BaseState* old = mainState;
    Leave(old);
    mainState = nullptr;
    Retire(old);
  }
}

std::string StateManager::Describe() const {
  if (!mainState) return "";
  std::string text = mainState->name;
  for (const BaseState* state : subStates) text += " " + state->name;
  return text;
}

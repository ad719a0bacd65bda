#pragma once
#include "flow/BaseState.h"

// A main state whose only work is to end the run loop.
class ExitState : public BaseState {
 public:
  void Update(float) override {}
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override;
  void OnExit() override;
  void Init() override;
  void Free() override {}
};

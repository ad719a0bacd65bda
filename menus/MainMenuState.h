#pragma once
#include <vector>

#include "flow/BaseState.h"
#include "render/ParticleSystemManager.h"

class AIComponent;
class SpriteComponent;

// The main menu's main state: its screen, and the way in from a level.
class MainMenuState : public BaseState {
 public:
  ~MainMenuState() override;

  void Update(float) override {}
  void HandleInput(float dt) override;
  // Deletes the menu's objects and empties the cleanup queue with them.
  void Cleanup() override;
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override { status = STATE_EXITED; }
  void Init() override;
  void Free() override;

  std::vector<SpriteComponent*> spriteLayer;
  std::vector<AIComponent*> aiList;
  ParticleLayer particleLayer;
};

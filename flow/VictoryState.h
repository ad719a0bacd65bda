#pragma once
#include <cstdint>
#include <vector>

#include "flow/SubState.h"
#include "physics/PhysicsManager.h"

class GameObject;
class SpriteComponent;

// The ending screen over the frozen last level: four pictures revealed one
// by one, then back to the main menu.
class VictoryState : public SubState {
 public:
  ~VictoryState() override;

  void Update(float dt) override;
  void HandleInput(float dt) override;
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override;
  void OnExit() override {}
  void Init() override;
  void Free() override;

  // Tween ends: the fades move the reveal to its next even step.
  void OnRevealDone();
  void OnRevealDoneResetClock();
  // Leaves for the main menu; this state is deleted on the way.
  void OnFadeOutDone();

  std::vector<SpriteComponent*> spriteLayer;
  PhysicsManager::List physicsList;
  GameObject* endingScreen = nullptr;
  // 0 picture 0 shown, 1 picture 1 fading in, 2 waiting, 3 picture 2 fading
  // in, 4 half a second's wait, 5 picture 3 fading in, 6 waiting, 7 picture 3
  // fading out, 8 leaving.
  int32_t step = 0;
  float elapsed = 0.0f;

 private:
  SpriteComponent* Picture(size_t index) const;
  void Reveal(size_t index, float to, void (VictoryState::*onDone)());
  // Unloads the finished level completely, then opens the main menu.
  static void LeaveForMenu();
};

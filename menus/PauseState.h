#pragma once
#include <vector>

#include "flow/SubState.h"

class AIComponent;
class SpriteComponent;

// The pause menu over the gameplay state. While it is open the game below is
// frozen but still drawn.
class PauseState : public SubState {
 public:
  // Clears the pause flag and lets the music play again, unless the level is
  // being left or reloaded through the doors.
  ~PauseState() override;

  void Update(float) override {}
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override {}
  void OnExit() override {}
  void Init() override;
  void Free() override;

  // Closes the menu: the overlays over it, then the menu itself.
  void Close();
  // Pops the sub-states above the topmost "PauseState".
  static void PopSubStatesToPauseState();

  std::vector<SpriteComponent*> spriteLayer;
  std::vector<AIComponent*> aiList;
};

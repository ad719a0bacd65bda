#pragma once
#include <vector>

#include "flow/SubState.h"

class SpriteComponent;

// An overlay with the credits picture; the state below keeps the input.
class CreditsState : public SubState {
 public:
  ~CreditsState() override;

  void Update(float) override {}
  // Passes the input on to the state below.
  void HandleInput(float dt) override;
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override;
  void OnExit() override;
  void Init() override;
  void Free() override;

  // The entry and exit sounds shared by the overlays.
  static void PlayEnterSound();
  static void PlayExitSound();
  // HandleInput of the sub-state below the top one, or of the main state.
  static void ForwardInput(float dt);
  // Gives an overlay's sprite layer its room and puts it over the others.
  static void AddSpriteLayer(std::vector<SpriteComponent*>& layer);

  std::vector<SpriteComponent*> spriteLayer;
};

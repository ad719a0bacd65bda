#pragma once
#include <vector>

#include "flow/SubState.h"

class GameObject;
class SpriteComponent;

// An overlay with the paged how-to-play picture, turned by clicks on its two
// arrows; the state below keeps the input.
class HowToPlayState : public SubState {
 public:
  ~HowToPlayState() override;

  void Update(float) override {}
  void HandleInput(float dt) override;
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override;
  void OnExit() override;
  void Init() override;
  void Free() override;

  void ShowPage();

  std::vector<SpriteComponent*> spriteLayer;
  int lastPage = 0;
  int page = 0;
  GameObject* background = nullptr;
};

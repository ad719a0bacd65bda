#pragma once
#include <string>
#include <vector>

#include "flow/SubState.h"

class GameObject;
class SpriteComponent;

// An overlay with the sound and full-screen toggle buttons and pictures of
// the two settings; the state below keeps the input, and the overlay's own
// keys work only while the state below is in its options mode.
class OptionsState : public SubState {
 public:
  static constexpr int kOptionsMode = 2;

  ~OptionsState() override;

  void Update(float dt) override;
  void HandleInput(float dt) override;
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override;
  void OnExit() override;
  void Init() override;
  void Free() override;

  static std::string ButtonNameForIndex(int index);
  void SelectWithKeys();
  void SelectNext();
  void SelectPrevious();

  std::vector<SpriteComponent*> spriteLayer;
  int selected = 0;

 private:
  void PlaySelected(const char* animation) const;
  // The options mode of the menu below; -1 when there is no menu below.
  static int ModeBelow();
};

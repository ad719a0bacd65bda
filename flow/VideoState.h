#pragma once
#include <vector>

#include "flow/BaseState.h"

class SpriteComponent;
struct VideoEntry;

// The intro movie on a sprite, with its sound as music, until the clip ends
// or a key or button is held after the first tenth of a second; then the
// main menu.
class VideoState : public BaseState {
 public:
  ~VideoState() override;

  void Update(float dt) override;
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override { status = STATE_EXITED; }
  void Init() override;
  void Free() override;

  std::vector<SpriteComponent*> spriteLayer;
  float elapsed = 0.0f;
  VideoEntry* video = nullptr;  // owned by the video manager
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "flow/BaseState.h"

class SpriteComponent;

// The two logos shown one after the other at start-up, each fading in and
// out, then the intro movie. Escape or a left click shortens the sequence.
class SplashState : public BaseState {
 public:
  ~SplashState() override;

  void Update(float dt) override;
  void Cleanup() override {}
  void PreLoad() override {}
  void PostUnload() override {}
  void OnEnter() override { status = STATE_RUNNING; }
  void OnExit() override { status = STATE_EXITED; }
  void Init() override;
  void Free() override;

  // Drops what the sequence left in the global services before the movie.
  virtual void ClearScene();

  float elapsed = 0.0f;
  std::string levelPath;
  // 0 first logo in, 1 first logo out, 2 second logo in, 3 second logo out.
  int32_t stage = 0;
  std::vector<SpriteComponent*> spriteLayer;

 private:
  // The sprite of a logo object; null (reported) when the screen file
  // lacks it, and the sequence then runs without that logo.
  SpriteComponent* Logo(const char* name);
  void Fade(const char* name, float to);
  void StartMovie();
};

#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

// The flash that flies up and out from beside the sea boss when a volley
// begins; it goes two seconds after its launch.
class AkkorokamuiLaunchAI : public AIComponent {
 public:
  ~AkkorokamuiLaunchAI() override;

  void Initialize() override;
  // End of "spawn": off it flies.
  void Launch();
  void DestroySelf();
  void OnFocusMode(bool on);

  Timer<AkkorokamuiLaunchAI>* lifeTimer = nullptr;  // owned by TimerManager
  int side = 0;                                      // 0 up-left, 1 up-right
  int focusListener = -1;

  static constexpr float kLaunchSpeed = 500.0f;
  static constexpr float kLaunchAngle = 30.0f;
};

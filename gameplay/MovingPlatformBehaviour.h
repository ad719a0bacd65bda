#pragma once
#include <cstdint>

#include "engine/AIComponent.h"

// A platform that carries the heroine to the right once she stands on it, and
// halts near the right end of the camera's range, in focus mode, or when it
// bumps into anything else. Its front and back parts follow it every frame.
class MovingPlatformBehaviour : public AIComponent {
 public:
  MovingPlatformBehaviour();
  MovingPlatformBehaviour(const MovingPlatformBehaviour&) = delete;
  MovingPlatformBehaviour& operator=(const MovingPlatformBehaviour&) = delete;
  // The parts stay behind as ordinary objects of the state.
  ~MovingPlatformBehaviour() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnCollide(GameObject* other);
  void OnAIPause(bool running);

  int moveSpeed = 0;
  float riderOffset = 0.0f;  // rider x - platform x; +infinity before the first ride
  int32_t listenerId = -1;
  GameObject* frontPart = nullptr;
  GameObject* backPart = nullptr;
};

int RegisterMovingPlatformBehaviourProperties();

#pragma once
#include <cstdint>

// A scripted step of the camera, run from the front of CameraManager's queue.
// The results of CheckTrigger, Hold and Cinematic tell the manager whether the
// camera follows its target in this frame.
class CameraEvent {
 public:
  enum State : int32_t { WAITING = 0, HOLDING = 1, CINEMATIC = 2, FINISHED = 3 };

  virtual ~CameraEvent() = default;
  virtual bool CheckTrigger() = 0;
  virtual bool Hold() = 0;
  virtual bool Cinematic(float dt) = 0;
  virtual bool CountKill() = 0;
  virtual void Release(float offset) = 0;

  int32_t state = WAITING;
};

#pragma once
#include <cstdint>
#include <vector>

#include "engine/Vector2D.h"

class Shape;

// One frame of a multi-frame sprite: its texture rectangle, display time and
// collision shapes. The frame owns its shapes; a copy carries none of them,
// a move hands them over.
class AnimationData {
 public:
  AnimationData() = default;
  AnimationData(const AnimationData& other);
  AnimationData(AnimationData&& other) noexcept;
  AnimationData& operator=(const AnimationData& other);
  AnimationData& operator=(AnimationData&& other) noexcept;
  virtual ~AnimationData();

  // Seconds the frame shows: fps is in sixtieths of a second.
  float FrameTime() const { return fps / 60.0f; }

  int32_t frame = 0;
  Vector2D uvMin;
  Vector2D uvMax;
  float fps = 0.0f;
  std::vector<Shape*> collisionShapes;

 private:
  void DeleteShapes();
};

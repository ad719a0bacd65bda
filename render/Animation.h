#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "render/FrameList.h"

// One named animation of a sprite sheet: the cells to show, in order.
struct Animation {
  std::string name;
  FrameList frames;
  float frameTime = 0.0f;
  bool loop = false;
  int32_t start = 0;
  int32_t end = 0;
  std::function<void()> onEnd;
};

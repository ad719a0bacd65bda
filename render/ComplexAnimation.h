#pragma once
#include <functional>
#include <string>
#include <vector>

#include "render/AnimationData.h"

// One named animation of a multi-frame sprite.
struct ComplexAnimation {
  std::string name;
  std::vector<AnimationData> frames;  // file order
  bool loop = false;
  std::function<void()> onEnd;
};

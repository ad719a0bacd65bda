#pragma once
#include <functional>

#include "engine/Easing.h"
#include "engine/TweenBase.h"

template <typename T>
class Tween;

// Moves a float along an easing curve and lands exactly on the end value.
template <>
class Tween<float> final : public TweenBase {
 public:
  Tween(float* target, EaseFunction ease, std::function<void()> onDone, float end, float duration,
        const void* owner = nullptr)
      : TweenBase(duration, std::move(onDone), owner), target(target), start(*target), end(end), ease(ease) {}

  void Update(float dt) override {
    elapsed += dt;
    // A zero duration would divide by zero; such a tween simply lands below.
    if (duration > 0.0f && ease) *target = ease(elapsed, start, end - start, duration);
    if (elapsed >= duration) {
      *target = end;
      if (onDone) onDone();
      done = true;
    }
  }
  const void* TargetAddress() const override { return target; }

  float* target = nullptr;
  float start = 0.0f;
  float end = 0.0f;
  EaseFunction ease = nullptr;
};

// Leaves a bool alone until the duration is over, then writes the end value.
template <>
class Tween<bool> final : public TweenBase {
 public:
  Tween(bool* target, std::function<void()> onDone, bool end, float duration, const void* owner = nullptr)
      : TweenBase(duration, std::move(onDone), owner), target(target), end(end) {}

  void Update(float dt) override {
    elapsed += dt;
    if (elapsed >= duration) {
      *target = end;
      if (onDone) onDone();
      done = true;
    }
  }
  const void* TargetAddress() const override { return target; }

  bool* target = nullptr;
  bool end = false;
};

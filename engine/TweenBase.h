#pragma once
#include <functional>

// A timed change of one value, owned by TweenSystem, which deletes it in the
// update in which it finishes.
class TweenBase {
 public:
  TweenBase(float duration, std::function<void()> onDone, const void* owner)
      : duration(duration), onDone(std::move(onDone)), owner(owner) {}
  virtual void Update(float dt) = 0;
  virtual ~TweenBase() = default;
  // The address of the value being driven, so a dying object can drop its tweens.
  virtual const void* TargetAddress() const = 0;

  float elapsed = 0.0f;
  float duration = 0.0f;
  bool done = false;
  std::function<void()> onDone;
  // Whoever the completion callback reaches into, when that is not the target.
  const void* owner = nullptr;
  // The whole component or object the target is a field of, when named.
  const void* holder = nullptr;
};

#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/ITimer.h"

// A timer that calls a member function of its owner every `interval` seconds,
// `repeat` times (0: endless).
template <typename T>
class Timer final : public ITimer {
 public:
  using Callback = void (T::*)();

  Timer(T* owner, Callback callback, float interval, int32_t repeat)
      : interval(interval), repeat(repeat), owner(owner), callback(callback), ownerKey(WholeObject(owner)) {}

  void Update(float dt) override {
    if (!running || paused) return;
    total += dt;
    elapsed += dt;
    if (elapsed < interval) return;
    ++count;
    elapsed -= interval;  // the remainder carries over; one tick per update at most
    if (count == repeat) {
      Stop();
      finished = true;
    }
    // After the stop, so the last callback may start the timer again.
    if (callback && owner) (owner->*callback)();
  }

  void Start() override {
    if (running) return;
    running = true;
    finished = false;
  }
  void Stop() override {
    if (!running) return;
    count = 0;
    elapsed = 0.0f;
    total = 0.0f;
    running = false;
    finished = false;
  }
  void Pause() override { paused = true; }
  void Resume() override { paused = false; }
  bool IsPaused() override { return paused; }
  bool IsRunning() override { return running; }

  const void* OwnerAddress() const override { return ownerKey; }
  void Detach() override {
    owner = nullptr;
    callback = nullptr;
    ownerKey = nullptr;
    Stop();
  }

  bool running = false;
  bool paused = false;
  bool finished = false;
  float elapsed = 0.0f;
  float interval = 1.0f;
  int32_t count = 0;
  int32_t repeat = 0;
  float total = 0.0f;
  T* owner = nullptr;
  Callback callback = nullptr;

 private:
  static const void* WholeObject(T* object) {
    if (!object) return nullptr;
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const void*>(object);
    } else {
      return object;
    }
  }

  const void* ownerKey = nullptr;
};

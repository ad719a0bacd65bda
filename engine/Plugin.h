#pragma once
#include <cstdint>

// Base of every per-frame service that the engine updates in a fixed order.
class Plugin {
 public:
  virtual void PreUpdate(float) {}
  virtual void Update(float dt) = 0;
  virtual void PostUpdate(float) {}
  virtual ~Plugin() = default;

  float updateTime = 0.0f;     // milliseconds of the last timed update
  float maxUpdateTime = 0.0f;  // the largest updateTime seen

 protected:
  // Timing around a whole update: read the counter before the work, and pass
  // that reading to EndTiming after it. An update that returns early skips it.
  static int64_t BeginTiming();
  void EndTiming(int64_t start);
};

/*
 * Turns two counter readings into milliseconds and keeps the largest result.
 */
#include "engine/Plugin.h"

#include <algorithm>

#include "engine/Global.h"
#include "platform/Clock.h"

int64_t Plugin::BeginTiming() { return PerfCounter(); }

void Plugin::EndTiming(int64_t start) {
  const int64_t end = PerfCounter();
  const float freq = Global::timerFrequency > 0.0f ? Global::timerFrequency : static_cast<float>(PerfFrequency());
  // At 10,000,000 ticks a second, 25,000 ticks give 2.5 ms.
  updateTime = static_cast<float>(end - start) * 1000.0f / freq;
  maxUpdateTime = std::max(maxUpdateTime, updateTime);
}

/*
 * Supplies timing reads from SDL's counter or from a replacement clock held by pointer, which must
 * outlive its use.
 */
#include "platform/Clock.h"

#include <SDL.h>

int64_t SystemClock::Counter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
int64_t SystemClock::Frequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }

int64_t ManualClock::Counter() {
  ++reads;
  const int64_t value = now;
  // With now at 0 and stepPerRead at 10, successive reads return 0, 10, 20.
  now += stepPerRead;
  return value;
}

namespace {
Clock*& ActiveSlot() {
  static Clock* active = nullptr;
  return active;
}
}  // namespace

Clock& ActiveClock() {
  static SystemClock system;
  Clock* active = ActiveSlot();
  return active ? *active : system;
}

void SetActiveClock(Clock* clock) { ActiveSlot() = clock; }

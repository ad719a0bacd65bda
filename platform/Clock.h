#pragma once
#include <cstdint>

// The performance counter behind an interface, so tests can run frames with
// an exact, repeatable time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t Counter() = 0;
  virtual int64_t Frequency() = 0;
};

// SDL's high-resolution counter.
class SystemClock : public Clock {
 public:
  int64_t Counter() override;
  int64_t Frequency() override;
};

// A clock that moves only when told. Each Counter() read also advances it by
// `stepPerRead` ticks, so a busy wait on it ends after a known number of reads.
class ManualClock : public Clock {
 public:
  explicit ManualClock(int64_t frequency = 1000000) : frequency(frequency) {}
  int64_t Counter() override;
  int64_t Frequency() override { return frequency; }
  void Advance(int64_t ticks) { now += ticks; }
  void AdvanceSeconds(double seconds) { now += static_cast<int64_t>(seconds * frequency); }

  int64_t now = 0;
  int64_t frequency;
  int64_t stepPerRead = 0;
  int64_t reads = 0;
};

// The clock every timing read goes through; the system clock unless replaced.
Clock& ActiveClock();
void SetActiveClock(Clock* clock);  // nullptr restores the system clock
inline int64_t PerfCounter() { return ActiveClock().Counter(); }
inline int64_t PerfFrequency() { return ActiveClock().Frequency(); }

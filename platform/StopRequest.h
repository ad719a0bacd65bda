#pragma once
#include <atomic>
#include <cstdint>

// A request to stop the program (SIGINT, SIGTERM). The signal handler raises
// it; every loop that may run long (the frame loop, a frame's passes, a
// level's, a prefab's or a trigger file's load, the collision pass) reads it
// and ends early, so the clean shutdown starts within a moment of the signal.
class StopRequest {
 public:
  static bool Pending() { return signal.load(std::memory_order_relaxed) != 0; }
  static int Signal() { return signal.load(std::memory_order_relaxed); }
  // Safe in a signal handler: records the signal and, for the first, when it came.
  static void Raise(int sig);
  static void Clear();
  // Milliseconds of the monotonic clock since the first request; 0 with none.
  static double MillisecondsPending();

 private:
  static std::atomic<int> signal;
  static std::atomic<int64_t> raisedAtNs;
};

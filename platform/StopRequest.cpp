/*
 * Keeps the latest stop signal and the monotonic time of the first one, in two atomics that a
 * signal handler can write and ordinary code can read.
 */
#include "platform/StopRequest.h"

#include <time.h>

std::atomic<int> StopRequest::signal{0};
std::atomic<int64_t> StopRequest::raisedAtNs{0};

namespace {
int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
}  // namespace

void StopRequest::Raise(int sig) {
  // A repeated signal replaces the number but not the time, so the wait counts from the first
  // request.
  if (signal.load() == 0) raisedAtNs.store(MonotonicNs());
  signal.store(sig);
}

void StopRequest::Clear() {
  signal.store(0);
  raisedAtNs.store(0);
}

double StopRequest::MillisecondsPending() {
  if (!Pending()) return 0.0;
  return static_cast<double>(MonotonicNs() - raisedAtNs.load()) / 1e6;
}

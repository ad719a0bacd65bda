#pragma once

// What a wait for a condition ran: whether the condition held at its end, and
// how many frames it took. Tests as true when the condition held.
struct RunResult {
  bool met = false;
  int frames = 0;

  explicit operator bool() const { return met; }

  // Runs `frame` until `done` holds, at most `limit` frames; `done` is asked
  // before every frame and once after the last.
  template <typename Frame, typename Done>
  static RunResult Until(Frame&& frame, Done&& done, int limit) {
    RunResult r;
    for (;;) {
      if (done()) {
        r.met = true;
        return r;
      }
      if (r.frames >= limit) return r;
      frame();
      ++r.frames;
    }
  }
};

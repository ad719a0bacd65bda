#pragma once
#include <cstdint>

// The engine's own window messages. The platform window translates its native
// events into these, so the engine's window procedure and the key block see one
// fixed set of message kinds with the classic wParam/lParam payloads.
enum class WindowMessageKind : uint32_t {
  None = 0,
  Destroy,      // the window is gone; the engine posts Quit
  Activate,     // wParam low word: non-zero activated, zero deactivated
  Paint,
  KeyDown,      // wParam: virtual-key code
  KeyUp,
  MouseMove,    // lParam: low word x, high word y (signed 16-bit client pixels)
  LButtonDown,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  MButtonDown,
  MButtonUp,
  ExitSizeMove, // the end of a user resize or move
  Quit,         // ends the run loop
  Other,
};

struct WindowMessage {
  WindowMessageKind kind = WindowMessageKind::None;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

// Packs client coordinates the way mouse messages carry them.
inline int64_t MakeMouseLParam(int x, int y) {
  return static_cast<int64_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                              static_cast<uint16_t>(x));
}
inline int16_t LParamX(int64_t lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
inline int16_t LParamY(int64_t lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

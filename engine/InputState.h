#pragma once
#include <cstdint>

#include "platform/WindowMessage.h"

class PlatformWindow;

// The key block: held and latched bytes for the 256 virtual-key codes (mouse
// buttons in slots 1 left, 2 right, 7 middle) and the cursor in client pixels.
class InputState {
 public:
  // Takes the nine key and mouse messages; always returns 0.
  int64_t HandleMessage(PlatformWindow* window, WindowMessageKind message, uint64_t wParam, int64_t lParam);
  // Window deactivated: every held slot reads as released once.
  void ReleaseHeldKeys();

  float mouseX = 0.0f;
  float mouseY = 0.0f;
  // Set by the first mouse message: before it the cursor's place is unknown.
  bool mouseSeen = false;
  uint8_t down[256] = {};
  uint8_t latched[256] = {};
  PlatformWindow* window = nullptr;

 private:
  void Press(uint64_t slot);
  void Release(uint64_t slot);
};

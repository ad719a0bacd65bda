/*
 * Turns window messages into one table of held slots and one of release marks. Keys and mouse
 * buttons go through the same Press and Release, so a button reads like a key. A press leaves an
 * earlier release mark standing, so an up and down between two readings still shows the release.
 */
#include "engine/InputState.h"

#include "platform/VirtualKeys.h"

void InputState::Press(uint64_t slot) {
  if (slot < 256) down[slot] = 1;  // codes outside the table are not keys
}

void InputState::Release(uint64_t slot) {
  if (slot >= 256) return;
  down[slot] = 0;
  latched[slot] = 1;
}

int64_t InputState::HandleMessage(PlatformWindow* w, WindowMessageKind message, uint64_t wParam, int64_t lParam) {
  window = w;
  switch (message) {
    case WindowMessageKind::KeyDown: Press(wParam); break;
    case WindowMessageKind::KeyUp: Release(wParam); break;
    case WindowMessageKind::MouseMove:
      mouseX = static_cast<float>(LParamX(lParam));
      mouseY = static_cast<float>(LParamY(lParam));
      mouseSeen = true;
      break;
    case WindowMessageKind::LButtonDown: Press(VK::LBUTTON); break;
    case WindowMessageKind::LButtonUp: Release(VK::LBUTTON); break;
    case WindowMessageKind::RButtonDown: Press(VK::RBUTTON); break;
    case WindowMessageKind::RButtonUp: Release(VK::RBUTTON); break;
    case WindowMessageKind::MButtonDown: Press(VK::MBUTTON); break;
    case WindowMessageKind::MButtonUp: Release(VK::MBUTTON); break;
    default: break;
  }
  return 0;
}

void InputState::ReleaseHeldKeys() {
  for (int slot = 0; slot < 256; ++slot) {
    // Going through Release leaves the mark a real key-up would; slots already up get none.
    if (down[slot]) Release(static_cast<uint64_t>(slot));
  }
}

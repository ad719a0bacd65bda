/*
 * Reports fatal errors, keeps the cursor's show/hide count, and passes debug lines to standard
 * error or to a capture function. The count and the capture live in function-local statics, made
 * on first use.
 */
#include "platform/SystemDialogs.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/PlatformWindow.h"

void ShowFatalMessageBox(const std::string& caption, const std::string& text) {
  std::cerr << caption << ": " << text << std::endl;
  if (PlatformHeadless()) return;
  // Unattended runs (tests, scripts) have nobody to close the box.
  const char* noBox = std::getenv("KIRIBANE_NO_MESSAGE_BOX");
  // Unset, empty and "0" all let the box appear; "1" suppresses it.
  if (noBox && noBox[0] != '\0' && std::strcmp(noBox, "0") != 0) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

namespace {
int& CursorCount() {
  static int count = 0;  // shown while >= 0
  return count;
}
}  // namespace

int ShowSystemCursor(bool show) {
  int& count = CursorCount();
  count += show ? 1 : -1;
  // The count moves even before video starts. After two hides it is -2, so one show gives -1 and
  // the cursor stays hidden.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return count;
}

int SystemCursorCount() { return CursorCount(); }

namespace {
std::function<void(const std::string&)>& Capture() {
  static std::function<void(const std::string&)> capture;
  return capture;
}
}  // namespace

void WriteDebugOutput(const std::string& line) {
  if (Capture()) {
    Capture()(line);
    return;
  }
  std::cerr << line << std::flush;
}

void SetDebugOutputCapture(std::function<void(const std::string&)> capture) { Capture() = std::move(capture); }

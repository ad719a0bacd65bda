#pragma once
#include <cstdint>
#include <string>

#include "platform/WindowMessage.h"

struct SDL_Window;
struct SDL_Rect;
union SDL_Event;

// A desktop window on SDL2. Its native events are translated into the engine's
// window messages (see MessageQueue); it knows nothing about drawing.
class PlatformWindow {
 public:
  PlatformWindow() = default;
  ~PlatformWindow();
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // Creates the window with the given fixed client size; `desktopFullscreen`
  // makes it a borderless window covering the desktop; `openGL` asks for a
  // GL-capable one. On a real display a windowed window larger than the
  // display's usable area (its frame included) is scaled down to fit, keeping
  // its aspect.
  bool Create(const std::string& caption, int width, int height, bool desktopFullscreen, bool openGL);
  void Destroy();
  bool IsOpen() const { return window != nullptr; }

  void SetCaption(const std::string& caption);
  std::string Caption() const { return caption; }
  void GetClientSize(int& width, int& height) const;
  void SetFullscreen(bool desktopFullscreen, int windowedWidth, int windowedHeight);
  void GetDesktopSize(int& width, int& height) const;
  SDL_Window* Handle() const { return window; }

  // The largest size of `width` x `height`'s aspect that fits inside
  // `maxWidth` x `maxHeight`; the size itself when it fits already.
  static void FitInside(int& width, int& height, int maxWidth, int maxHeight);

  // A PNG (inside the data folder) that windows made from now on show as
  // their icon; empty for none. A file that cannot be read is logged.
  static void SetIconFile(const std::string& path);

  // The window whose events the message queue pumps (the last one created).
  static PlatformWindow* Current();

  // Turns waiting SDL events into window messages on the queue. Size changes
  // caused by Create or SetFullscreen are dropped (only a resize from outside
  // ends in ExitSizeMove): each request flags the size it gives, and changes
  // to that size are ours until one to another size arrives.
  static void PumpEvents();

 private:
  SDL_Window* window = nullptr;
  std::string caption;
  bool ownResize = false;  // the last size request was ours
  int expectWidth = 0;     // the size it gave
  int expectHeight = 0;
  // Makes the window a borderless one covering its display, then asks for
  // desktop full screen: without a window manager nobody acts on the request.
  void CoverDisplay();
  // Shrinks and places the windowed window so that it and its frame lie
  // inside the display's usable area.
  void FitToUsableArea(int width, int height);
  // The window manager's frame around the window (zero without one), waited
  // for a moment when the window nearly fills `usable`.
  void WaitForFrame(int width, int height, const SDL_Rect& usable, int& top, int& left, int& bottom,
                    int& right) const;
  void ApplyIcon();
  friend class PlatformEvents;
};

// One SDL event as the window message Windows would have sent for it; false
// when it has none. Keys without a virtual-key code and buttons other than
// left/right/middle give none. F10, and keys pressed or released while Alt is
// held without Ctrl (Alt itself included), are system keys: kind Other with the
// code in wParam, so they take the window procedure's default path as
// WM_SYSKEYDOWN/WM_SYSKEYUP did. Mouse messages carry no MK_ flags. Every
// SDL_WINDOWEVENT_SIZE_CHANGED gives ExitSizeMove (PumpEvents drops our own).
bool TranslateSdlEvent(const SDL_Event& event, WindowMessage& out);

// True when the program should run without any window or sound device:
// KIRIBANE_HEADLESS set to a non-empty value other than "0", or the video
// driver failed to start in PlatformWindow::Create. SetPlatformHeadless
// overrides both from then on.
bool PlatformHeadless();
void SetPlatformHeadless(bool headless);
// No override and no failed start: following the environment again.
void ResetPlatformHeadless();

// Why the last window or video start failed (empty when none has).
const std::string& LastWindowError();
void SetLastWindowError(const std::string& why);
// The running video driver's name, empty before video starts. The
// "offscreen" and "dummy" drivers draw where nobody can see.
std::string VideoDriverName();
bool VideoDriverIsVisible();
// Why no window a player can see could be shown here (headless, no display,
// or a display-less driver); empty when a display is there.
// When a display is there, video stays started (one connection to it) until
// ReleaseDisplayProbe, so the window is made on the connection the check saw.
std::string VisibleDisplayProblem();
void ReleaseDisplayProbe();

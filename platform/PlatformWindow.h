#pragma once
#include <string>

struct SDL_Window;

// A desktop window on SDL2. Its native events are translated into the engine's
// window messages (see MessageQueue); it knows nothing about drawing.
class PlatformWindow {
 public:
  PlatformWindow() = default;
  ~PlatformWindow();
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  // Creates the window with the given client size; `desktopFullscreen` makes it
  // a borderless window covering the desktop; `openGL` asks for a GL-capable one.
  bool Create(const std::string& caption, int width, int height, bool desktopFullscreen, bool openGL);
  void Destroy();
  bool IsOpen() const { return window != nullptr; }

  void SetCaption(const std::string& caption);
  std::string Caption() const { return caption; }
  void GetClientSize(int& width, int& height) const;
  void SetFullscreen(bool desktopFullscreen, int windowedWidth, int windowedHeight);
  void GetDesktopSize(int& width, int& height) const;
  SDL_Window* Handle() const { return window; }

  // The window whose events the message queue pumps (the last one created).
  static PlatformWindow* Current();

  // Turns waiting SDL events into window messages on the queue.
  static void PumpEvents();

 private:
  SDL_Window* window = nullptr;
  std::string caption;
  bool ignoreResize = false;  // size events caused by our own full-screen switch
  friend class PlatformEvents;
};

// True when the program should run without any window or sound device
// (KIRIBANE_HEADLESS set, or no video driver can start).
bool PlatformHeadless();
void SetPlatformHeadless(bool headless);

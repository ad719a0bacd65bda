#pragma once
#include <cstdint>
#include <string>

#include "render/RenderWindow.h"

class PlatformWindow;

// The sizes that follow from a client area and the game size: the back buffer
// has the game's width and the window's aspect, and the game area sits
// centred vertically in it (a negative top cuts its top and bottom off).
struct WindowSizes {
  uint32_t clientWidth = 0;
  uint32_t clientHeight = 0;
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  int32_t viewportTop = 0;
  uint32_t viewportWidth = 0;
  uint32_t viewportHeight = 0;

  static WindowSizes Compute(int clientWidth, int clientHeight, uint32_t gameWidth, uint32_t gameHeight);
  // Writes the client and back-buffer sizes into the globals.
  void Publish() const;
};

// The SDL window with its OpenGL 3.3 core context.
class GLRenderWindow : public RenderWindow {
 public:
  static constexpr int kWindowedWidth = 1280;   // leaving full screen always gives this client size
  static constexpr int kWindowedHeight = 720;

  GLRenderWindow() = default;
  ~GLRenderWindow() override;
  GLRenderWindow(const GLRenderWindow&) = delete;
  GLRenderWindow& operator=(const GLRenderWindow&) = delete;

  // False when no window or no GL context can be made.
  bool Create(const std::string& caption, unsigned width, unsigned height, bool fullscreen) override;
  void SetFullscreen(bool fullscreen);
  void SwapBuffers();
  void DrawableSize(int& width, int& height) const;
  // SDL's offscreen driver draws into an offscreen surface, whose swap does
  // nothing: its picture stays readable after a swap.
  bool KeepsPictureAfterSwap() const;
  // Whether a rectangle of the back buffer can be shown without a swap,
  // which leaves the back buffer as it is (an X11 window on a GLX that copies
  // sub-buffers); and that copy, in GL's window pixels (from the lower left).
  bool ShowsPartOfBackBuffer() const { return copySubBuffer != nullptr; }
  void ShowPartOfBackBuffer(int x, int y, int width, int height);
  // Re-reads the client size and publishes the sizes.
  void PublishSizes();

  PlatformWindow* Window() const { return window; }
  bool HasContext() const { return context != nullptr; }
  const std::string& ClassName() const { return className; }

  uint32_t clientWidth = 0;
  uint32_t clientHeight = 0;

 private:
  // The window and its context with the GL attributes set; `last`: the
  // failure is reported (SetLastWindowError and the log).
  bool Open(const std::string& caption, unsigned width, unsigned height, bool fullscreen, bool last);
  // Looks up the GLX sub-buffer copy for the current context: none unless
  // the display reports the extension.
  void FindSubBufferCopy();
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
  using GetDisplay = void* (*)();
  using GetDrawable = unsigned long (*)();
  CopySubBuffer copySubBuffer = nullptr;
  GetDisplay currentDisplay = nullptr;
  GetDrawable currentDrawable = nullptr;
  PlatformWindow* window = nullptr;
  void* context = nullptr;
  std::string className;  // the caption given at creation; kept when the caption changes
  bool videoInit = false;
};

#pragma once
// What the X server shows in an SDL window, as RGBA rows top row first;
// empty when the window is not an X11 one. Xlib's macros (None, Bool,
// Status...) clash with other headers: include this one last.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> GrabWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  Display* d = info.info.x11.display;
  XWindowAttributes a;
  XSync(d, False);
  if (!XGetWindowAttributes(d, info.info.x11.window, &a)) return {};
  XImage* image = XGetImage(d, info.info.x11.window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height) * 4);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      rgba.insert(rgba.end(),
                  {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255});
    }
  }
  XDestroyImage(image);
  return rgba;
}

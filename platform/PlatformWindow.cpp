#include "platform/PlatformWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <stb_image.h>

#include "engine/Logger.h"
#include "platform/MessageQueue.h"
#include "platform/PathResolver.h"
#include "platform/VirtualKeys.h"

namespace {
PlatformWindow* g_current = nullptr;
bool g_destroyPosted = false;  // one Destroy per window, however the close arrives

// -1: follow the environment (and a failed video start); 0/1: set by SetPlatformHeadless.
std::atomic<int> g_headlessOverride{-1};
std::atomic<bool> g_videoFailed{false};
std::atomic<bool> g_probeHeld{false};  // VisibleDisplayProblem keeps video started

// SDL refuses windows larger than this on any side.
constexpr int kLargestWindow = 16384;
// Room around a window large enough for any frame: no need to wait for it.
constexpr int kFrameRoom = 64;
// How long a new window waits for a window manager to tell its frame.
constexpr Uint32 kFrameWaitMs = 500;

std::string& IconFile() {
  static std::string path;
  return path;
}

}  // namespace

// Reaches the window's private resize bookkeeping for PumpEvents.
class PlatformEvents {
 public:
  // True when a size change to (width, height) was caused by our own Create or
  // SetFullscreen: it reaches the size that request gave. Any other size comes
  // from outside (or the switch ended elsewhere), and from then on every size
  // change is passed on so the layout follows the real size.
  static bool OwnResize(PlatformWindow& w, int width, int height) {
    if (!w.ownResize) return false;
    if (width == w.expectWidth && height == w.expectHeight) return true;
    w.ownResize = false;
    return false;
  }
  // Marks the size our request gives, which SDL reports at once.
  static void Arm(PlatformWindow& w) {
    SDL_GetWindowSize(w.window, &w.expectWidth, &w.expectHeight);
    w.ownResize = true;
  }
};

bool TranslateSdlEvent(const SDL_Event& event, WindowMessage& out) {
  using K = WindowMessageKind;
  out = WindowMessage{};
  switch (event.type) {
    case SDL_QUIT:
      out.kind = K::Destroy;
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = K::Destroy; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = K::Activate; out.wParam = 1; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = K::Activate; out.wParam = 0; return true;
        case SDL_WINDOWEVENT_EXPOSED: out.kind = K::Paint; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.kind = K::ExitSizeMove; return true;
        default: return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromScancode(event.key.keysym.scancode);
      if (vk == 0) return false;
      // Alt combinations and F10 come through as ordinary keys, so a key
      // released while Alt is held never stays down.
      out.kind = event.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
      out.wParam = static_cast<uint64_t>(vk);
      return true;
    }
    case SDL_MOUSEMOTION:
      out.kind = K::MouseMove;
      out.lParam = MakeMouseLParam(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: out.kind = down ? K::LButtonDown : K::LButtonUp; break;
        case SDL_BUTTON_RIGHT: out.kind = down ? K::RButtonDown : K::RButtonUp; break;
        case SDL_BUTTON_MIDDLE: out.kind = down ? K::MButtonDown : K::MButtonUp; break;
        default: return false;
      }
      out.lParam = MakeMouseLParam(event.button.x, event.button.y);
      return true;
    }
    default:
      return false;
  }
}

PlatformWindow::~PlatformWindow() { Destroy(); }

bool PlatformWindow::Create(const std::string& text, int width, int height, bool desktopFullscreen, bool openGL) {
  Destroy();
  // Reference-counted: every successful Create is paired with one quit in Destroy.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g_videoFailed = true;
    SetLastWindowError(std::string("no display could be opened (") + SDL_GetError() + ")");
    KB_LOG(LOG_ERROR, "Video start failed: " << SDL_GetError());
    return false;
  }
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (openGL) flags |= SDL_WINDOW_OPENGL;
  // The windowed window has a fixed size: the layout and the mouse mapping are
  // made for the size the game gave it. Only a real display has a size to fit.
  const bool fit = !desktopFullscreen && VideoDriverIsVisible();
  if (fit && (width > kLargestWindow || height > kLargestWindow)) {
    // Too large to make at all, though it would fit once scaled: the game's
    // size itself is out of reach, as without a display to fit.
    SetLastWindowError("the window could not be made (Window is too large.)");
    KB_LOG(LOG_ERROR, "Window creation failed: " << width << "x" << height << " is too large");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  int w = width;
  int h = height;
  SDL_Rect usable;
  if (fit && SDL_GetDisplayUsableBounds(0, &usable) == 0) FitInside(w, h, usable.w, usable.h);
  if (desktopFullscreen) flags |= SDL_WINDOW_BORDERLESS;
  window = SDL_CreateWindow(text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    SetLastWindowError(std::string("the window could not be made (") + SDL_GetError() + ")");
    KB_LOG(LOG_ERROR, "Window creation failed: " << SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  caption = text;
  if (desktopFullscreen) {
    CoverDisplay();
  } else if (fit) {
    FitToUsableArea(width, height);
  }
  ApplyIcon();
  // No text composition: an input method must not eat the game's key presses.
  SDL_StopTextInput();
  PlatformEvents::Arm(*this);  // the size the window settles to at creation is ours
  g_current = this;
  g_destroyPosted = false;
  return true;
}

void PlatformWindow::FitInside(int& width, int& height, int maxWidth, int maxHeight) {
  if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return;
  if (width <= maxWidth && height <= maxHeight) return;
  const double scale = std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
  width = std::clamp(static_cast<int>(std::lround(width * scale)), 1, maxWidth);
  height = std::clamp(static_cast<int>(std::lround(height * scale)), 1, maxHeight);
}

void PlatformWindow::CoverDisplay() {
  SDL_SetWindowBordered(window, SDL_FALSE);
  SDL_Rect bounds;
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  if (SDL_GetDisplayBounds(display, &bounds) == 0) {
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  }
  if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    KB_LOG(LOG_ERROR, "Full-screen switch failed: " << SDL_GetError());
  }
}

void PlatformWindow::FitToUsableArea(int width, int height) {
  SDL_Rect usable;
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  // The frame a window manager adds (none without one) must fit too.
  int top = 0, left = 0, bottom = 0, right = 0;
  WaitForFrame(width, height, usable, top, left, bottom, right);
  const int roomWidth = usable.w - left - right;
  const int roomHeight = usable.h - top - bottom;
  FitInside(width, height, roomWidth, roomHeight);
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, usable.x + left + std::max(roomWidth - width, 0) / 2,
                        usable.y + top + std::max(roomHeight - height, 0) / 2);
}

void PlatformWindow::WaitForFrame(int width, int height, const SDL_Rect& usable, int& top, int& left, int& bottom,
                                  int& right) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const bool roomy = std::max(w, width) + kFrameRoom <= usable.w && std::max(h, height) + kFrameRoom <= usable.h;
  // A window manager tells the frame a moment after the window is shown,
  // and SDL learns it from the events it reads.
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    if (roomy || top > 0 || left > 0 || bottom > 0 || right > 0) return;
    if (SDL_GetTicks() - start >= kFrameWaitMs) return;
    SDL_PumpEvents();
    SDL_Delay(10);
  }
}

void PlatformWindow::SetIconFile(const std::string& path) { IconFile() = path; }

void PlatformWindow::ApplyIcon() {
  if (IconFile().empty()) return;
  const std::optional<std::string> path = PathResolver::Instance().Resolve(IconFile());
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = path ? stbi_load(path->c_str(), &w, &h, &channels, 4) : nullptr;
  if (!pixels) {
    KB_LOG(LOG_WARNING, "Window icon " << IconFile() << " could not be read");
    return;
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
}

void PlatformWindow::Destroy() {
  if (!window) return;
  SDL_DestroyWindow(window);
  window = nullptr;
  ownResize = false;
  if (g_current == this) g_current = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PlatformWindow::SetCaption(const std::string& text) {
  caption = text;
  if (window) SDL_SetWindowTitle(window, text.c_str());
}

void PlatformWindow::GetClientSize(int& width, int& height) const {
  if (window) SDL_GetWindowSize(window, &width, &height);
}

void PlatformWindow::SetFullscreen(bool desktopFullscreen, int windowedWidth, int windowedHeight) {
  if (!window) return;
  if (desktopFullscreen) {
    CoverDisplay();
  } else {
    if (SDL_SetWindowFullscreen(window, 0) != 0) {
      KB_LOG(LOG_ERROR, "Full-screen switch failed: " << SDL_GetError());
    }
    SDL_SetWindowBordered(window, SDL_TRUE);
    if (windowedWidth > 0 && windowedHeight > 0) {
      if (VideoDriverIsVisible()) {
        FitToUsableArea(windowedWidth, windowedHeight);
      } else {
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    } else {
      SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  PlatformEvents::Arm(*this);
}

void PlatformWindow::GetDesktopSize(int& width, int& height) const {
  width = 0;
  height = 0;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (display < 0) display = 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  }
}

PlatformWindow* PlatformWindow::Current() { return g_current; }

void PlatformWindow::PumpEvents() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    WindowMessage msg;
    if (!TranslateSdlEvent(event, msg)) continue;
    if (msg.kind == WindowMessageKind::ExitSizeMove && g_current &&
        PlatformEvents::OwnResize(*g_current, event.window.data1, event.window.data2)) {
      continue;
    }
    if (msg.kind == WindowMessageKind::Destroy) {
      // Closing the last window also queues SDL_QUIT: Windows sent WM_DESTROY once.
      if (g_destroyPosted) continue;
      g_destroyPosted = true;
    }
    MessageQueue::Instance().Post(msg);
  }
}

bool PlatformHeadless() {
  const int forced = g_headlessOverride.load();
  if (forced >= 0) return forced != 0;
  if (g_videoFailed.load()) return true;
  const char* env = std::getenv("KIRIBANE_HEADLESS");
  return env && env[0] != '\0' && std::strcmp(env, "0") != 0;
}

void SetPlatformHeadless(bool headless) { g_headlessOverride = headless ? 1 : 0; }

namespace {
std::string& WindowError() {
  static std::string why;
  return why;
}
}  // namespace

const std::string& LastWindowError() { return WindowError(); }
void SetLastWindowError(const std::string& why) { WindowError() = why; }

std::string VideoDriverName() {
  const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  return name ? name : "";
}

bool VideoDriverIsVisible() {
  const std::string name = VideoDriverName();
  return !name.empty() && name != "offscreen" && name != "dummy";
}

std::string VisibleDisplayProblem() {
  if (PlatformHeadless()) return "KIRIBANE_HEADLESS is set, and the game does not run without a window";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g_videoFailed = true;
    return std::string("no display could be opened (") + SDL_GetError() + ")";
  }
  if (!VideoDriverIsVisible()) {
    const std::string why = "there is no display, only the video driver \"" + VideoDriverName() + "\"";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return why;
  }
  // Video stays started until the window is made: starting it again opens a
  // new connection, which a display may refuse.
  if (g_probeHeld.exchange(true)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return std::string();
}

void ReleaseDisplayProbe() {
  if (g_probeHeld.exchange(false)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void ResetPlatformHeadless() {
  ReleaseDisplayProbe();
  g_headlessOverride = -1;
  g_videoFailed = false;
  SetLastWindowError("");
}

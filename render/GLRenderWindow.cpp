#include "render/GLRenderWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/Global.h"
#include "engine/Logger.h"
#include "platform/PlatformWindow.h"

WindowSizes WindowSizes::Compute(int cw, int ch, uint32_t gameWidth, uint32_t gameHeight) {
  WindowSizes s;
  s.clientWidth = cw > 0 ? static_cast<uint32_t>(cw) : 0;
  s.clientHeight = ch > 0 ? static_cast<uint32_t>(ch) : 0;
  s.backBufferWidth = gameWidth;
  // A zero-sized client area (minimised) has no aspect; keep the game's own.
  if (s.clientWidth > 0 && s.clientHeight > 0) {
    s.backBufferHeight = static_cast<uint32_t>(static_cast<float>(s.clientHeight) /
                                               static_cast<float>(s.clientWidth) * static_cast<float>(gameWidth));
  } else {
    s.backBufferHeight = gameHeight;
  }
  s.viewportWidth = gameWidth;
  s.viewportHeight = gameHeight;
  s.viewportTop = (static_cast<int32_t>(s.backBufferHeight) - static_cast<int32_t>(gameHeight)) / 2;
  return s;
}

void WindowSizes::Publish() const {
  Global::backBufferWidth = backBufferWidth;
  Global::clientWidth = static_cast<int32_t>(clientWidth);
  Global::clientHeight = static_cast<int32_t>(clientHeight);
  Global::backBufferHeight = backBufferHeight;
}

GLRenderWindow::~GLRenderWindow() {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
  delete window;
  if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GLRenderWindow::Create(const std::string& caption, unsigned width, unsigned height, bool fullscreen) {
  className = caption;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SetLastWindowError(std::string("no display could be opened (") + SDL_GetError() + ")");
    KB_LOG(LOG_ERROR, "Video start failed: " << SDL_GetError());
    return false;
  }
  videoInit = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  // The depth buffer is unused, but on Mesa's software driver a window
  // surface without one takes another rasterising path, whose texture
  // coordinates differ in their last bit from an offscreen target's: with
  // it, a frame drawn straight into the window has the pixels of the same
  // frame drawn offscreen and copied. A display that has no such surface
  // gets one without.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  if (Open(caption, width, height, fullscreen, false)) return true;
  KB_LOG(LOG_INFO, "No window with a depth buffer (" << SDL_GetError() << "); one without");
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  return Open(caption, width, height, fullscreen, true);
}

bool GLRenderWindow::Open(const std::string& caption, unsigned width, unsigned height, bool fullscreen, bool last) {
  window = new PlatformWindow();
  if (!window->Create(caption, static_cast<int>(width), static_cast<int>(height), fullscreen, true)) {
    if (last) KB_LOG(LOG_ERROR, "Window creation failed: " << SDL_GetError());
    delete window;
    window = nullptr;
    return false;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(window->Handle());
  if (!ctx) {
    if (last) {
      SetLastWindowError(std::string("no OpenGL 3.3 context could be made (") + SDL_GetError() + ")");
      KB_LOG(LOG_ERROR, "OpenGL 3.3 core context creation failed: " << SDL_GetError());
    }
    delete window;
    window = nullptr;
    return false;
  }
  context = ctx;
  SDL_GL_MakeCurrent(window->Handle(), ctx);
  SDL_GL_SetSwapInterval(0);  // never wait for vertical sync
  FindSubBufferCopy();
  PublishSizes();
  return true;
}

void GLRenderWindow::PublishSizes() {
  int cw = 0, ch = 0;
  if (window) window->GetClientSize(cw, ch);
  const WindowSizes s = WindowSizes::Compute(cw, ch, Global::gameWidth, Global::gameHeight);
  s.Publish();
  clientWidth = s.clientWidth;
  clientHeight = s.clientHeight;
}

void GLRenderWindow::SetFullscreen(bool fullscreen) {
  if (!window) return;
  window->SetFullscreen(fullscreen, kWindowedWidth, kWindowedHeight);
  PublishSizes();
}

void GLRenderWindow::SwapBuffers() {
  if (!window || !context) return;
  // The offscreen driver's swap does nothing, not even a flush: frames drawn
  // straight into its surface would pile up in the driver unrun, and their
  // memory with them, until something reads the pixels back. A window's swap
  // on a software driver waits until the frame is drawn; so does this one.
  if (KeepsPictureAfterSwap()) glFinish();
  SDL_GL_SwapWindow(window->Handle());
}

void GLRenderWindow::FindSubBufferCopy() {
  copySubBuffer = nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "x11") != 0) return;
  // Through SDL's loader: the program links no GLX of its own.
  using GetContext = void* (*)();
  using QueryContext = int (*)(void*, void*, int, int*);
  using QueryExtensions = const char* (*)(void*, int);
  auto display = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto drawable = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto current = reinterpret_cast<GetContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
  auto queryContext = reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
  auto extensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!display || !drawable || !current || !queryContext || !extensions || !copy) return;
  void* glxDisplay = display();
  void* glxContext = current();
  if (!glxDisplay || !drawable() || !glxContext) return;  // a context that is not GLX's (EGL)
  constexpr int kGlxScreen = 0x800C;
  int screen = 0;
  if (queryContext(glxDisplay, glxContext, kGlxScreen, &screen) != 0) return;
  const char* list = extensions(glxDisplay, screen);
  const char* name = "GLX_MESA_copy_sub_buffer";
  for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += std::strlen(name)) {
    const char end = at[std::strlen(name)];
    if ((at == list || at[-1] == ' ') && (end == ' ' || end == '\0')) {
      copySubBuffer = copy;
      currentDisplay = display;
      currentDrawable = drawable;
      return;
    }
  }
}

void GLRenderWindow::ShowPartOfBackBuffer(int x, int y, int width, int height) {
  if (!window || !context || !copySubBuffer || width <= 0 || height <= 0) return;
  // The context's own drawable: the one its frames were drawn into.
  void* display = currentDisplay();
  const unsigned long drawable = currentDrawable();
  if (display && drawable) copySubBuffer(display, drawable, x, y, width, height);
}

bool GLRenderWindow::KeepsPictureAfterSwap() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return window && driver && SDL_strcmp(driver, "offscreen") == 0;
}

void GLRenderWindow::DrawableSize(int& width, int& height) const {
  width = 0;
  height = 0;
  if (window) SDL_GL_GetDrawableSize(window->Handle(), &width, &height);
}

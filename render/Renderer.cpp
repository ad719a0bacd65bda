#include "render/Renderer.h"

#include "engine/Global.h"
#include "platform/PlatformWindow.h"
#include "render/RenderSystem.h"

Renderer::~Renderer() { delete window; }

bool Renderer::Initialize(unsigned w, unsigned h, bool fullscreen) {
  width = static_cast<float>(w);
  height = static_cast<float>(h);
  Global::clientWidth = static_cast<int32_t>(w);
  Global::clientHeight = static_cast<int32_t>(h);
  Global::backBufferWidth = w;
  Global::backBufferHeight = h;
  if (PlatformHeadless()) return true;
  window = new PlatformWindow();
  if (!window->Create("Kiribane", static_cast<int>(w), static_cast<int>(h), fullscreen, false)) {
    delete window;
    window = nullptr;
    return true;  // no display: run on without a window
  }
  int cw = 0, ch = 0;
  window->GetClientSize(cw, ch);
  Global::clientWidth = cw;
  Global::clientHeight = ch;
  return true;
}

void Renderer::SetProjection(float w, float h) {
  width = w;
  height = h;
}

void Renderer::ToggleFullscreen() {
  if (window) window->SetFullscreen(Global::fullscreen, static_cast<int>(Global::gameWidth), static_cast<int>(Global::gameHeight));
}

void Renderer::Update(float) {}
void Renderer::Render() {}

void Renderer::SetCaption(const std::string& caption) {
  if (window) window->SetCaption(caption);
}

bool Renderer::SaveScreenshot(const std::string&) { return false; }

/*
 * Front-end that owns the GL render system and passes frame, size and screenshot requests to it.
 * Initialize creates the device, a window unless headless, the targets, states and shaders, in
 * that order; after it each frame is an Update followed by a Render. Most methods do nothing while
 * there is no render system or window, so the same calls work in headless runs.
 */
#include "render/Renderer.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/ScreenLayout.h"
#include "platform/PlatformWindow.h"
#include "render/GLRenderSystem.h"
#include "render/GLRenderWindow.h"

namespace {

// The files of one program. The array's order decides the order of loading, so a new pair must go
// in at its program's place.
struct ShaderFiles {
  const char* vertex;
  const char* pixel;
};

// In program-table order.
const ShaderFiles kShaderFiles[kProgramCount] = {
    {"Shaders\\BasicVS.glsl", "Shaders\\BasicPS.glsl"},
    {"Shaders\\FontVS.glsl", "Shaders\\FontPS.glsl"},
    {"Shaders\\CircleVS.glsl", "Shaders\\CirclePS.glsl"},
    {"Shaders\\RectOutlineVS.glsl", "Shaders\\RectOutlinePS.glsl"},
    {"Shaders\\LineVS.glsl", "Shaders\\LinePS.glsl"},
    {"Shaders\\TileMapVS.glsl", "Shaders\\TileMapPS.glsl"},
    {"Shaders\\EffectVS.glsl", "Shaders\\EffectPS.glsl"},
    {"Shaders\\ParticleVS.glsl", "Shaders\\ParticlePS.glsl"},
};

}  // namespace

// The window pointer was borrowed from the render window, so it is not deleted here.
Renderer::~Renderer() { delete renderSystem; }

// Returns whether a window exists. False also comes from a headless run, and the rest of the setup
// has still been done by then. Both branches that settle the window sizes come before
// CreateSwapChain, which takes the back buffer size from Global.
bool Renderer::Initialize(unsigned w, unsigned h, bool fullscreen) {
  width = static_cast<float>(w);
  height = static_cast<float>(h);
  renderSystem = new GLRenderSystem();
  renderSystem->CreateDevice();
  GLRenderWindow* rw = nullptr;
  if (!PlatformHeadless()) {
    rw = renderSystem->CreateRenderWindow(fullscreen);
    if (!rw) KB_LOG(LOG_ERROR, "No OpenGL window could be made");
  }
  if (rw) {
    window = rw->Window();
  } else {
    // No window: the sizes of a window with the game's own client area.
    WindowSizes::Compute(static_cast<int>(Global::gameWidth), static_cast<int>(Global::gameHeight),
                         Global::gameWidth, Global::gameHeight)
        .Publish();
  }
  renderSystem->CreateEffectTarget();
  renderSystem->CreateSwapChain(Global::backBufferWidth, Global::backBufferHeight);
  renderSystem->CreateStates();
  LoadShaders();
  renderSystem->HookVideo();
  return rw != nullptr;
}

void Renderer::LoadShaders() {
  // Without GL there is nothing to compile, and headless runs need no data folder.
  if (renderSystem->HasGL()) {
    for (const ShaderFiles& files : kShaderFiles) {
      renderSystem->LoadVertexShader(files.vertex);
      renderSystem->LoadPixelShader(files.pixel);
    }
  }
  renderSystem->BuildProgramTable();
  // Initialize has already stored the size, so the new programs start with a projection.
  SetProjection(width, height);
}

void Renderer::SetProjection(float w, float h) {
  width = w;
  height = h;
  if (!renderSystem) return;
  // Written as a negated comparison so that NaN is caught as well as zero and negative sizes.
  if (!(w > 0.0f) || !(h > 0.0f)) return;  // no size to project to: keep the last projection
  // Puts the origin at the centre of the view with one unit per pixel of the given size: at a
  // width of 1280 the factor is 0.0015625, so x = 640 lands on 1, the right edge. Depth is scaled
  // by 0.01, so 100 becomes 1.
  const float m[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 0.01f, -0.0f, 0, 0, 0, 1};
  renderSystem->WriteProjection(m);
  renderSystem->WriteScreenScale(ScreenLayout::Scale(static_cast<uint32_t>(w), static_cast<uint32_t>(h)));
}

// Does not flip the setting itself: the caller changes Global::fullscreen first and this applies
// it to the window.
void Renderer::ToggleFullscreen() {
  if (!renderSystem) return;
  GLRenderWindow* rw = renderSystem->RenderWindow();
  if (!rw) return;
  rw->SetFullscreen(Global::fullscreen);
  renderSystem->ResizeBackBuffer();
}

void Renderer::FitToWindow() {
  if (!renderSystem) return;
  GLRenderWindow* rw = renderSystem->RenderWindow();
  if (!rw) return;
  // The new sizes are published before the back buffer is resized to follow them.
  rw->PublishSizes();
  renderSystem->ResizeBackBuffer();
}

void Renderer::Update(float dt) {
  if (renderSystem) renderSystem->Update(dt);
}

void Renderer::Render() {
  if (!renderSystem) return;
  renderSystem->Render();
  renderSystem->Present();
}

void Renderer::Repaint() {
  if (renderSystem) renderSystem->Repaint();
}

void Renderer::SetCaption(const std::string& caption) {
  // Without a window the caption is dropped.
  if (window) window->SetCaption(caption);
}

bool Renderer::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The read comes before the size tests because it fills in w and h.
  if (!renderSystem || !renderSystem->ReadBackBuffer(rgba, w, h) || w <= 0 || h <= 0) {
    KB_LOG(LOG_ERROR, "Screenshot " << path << ": nothing has been drawn");
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  // Drops the alpha byte: the third pixel is read from offset 8 and written to offset 6.
  for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  // The last argument is the length of a row in bytes; rows are packed with no padding. A result
  // of 0 means the file was not written.
  if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
    KB_LOG(LOG_ERROR, "Screenshot " << path << " could not be written");
    return false;
  }
  return true;
}

#pragma once
#include <string>

#include "render/GLRenderSystem.h"  // complete, so the owner can delete it

class PlatformWindow;

// The renderer front-end the engine holds: it owns the render system, which
// creates the game window. With no display (headless runs) there is no window
// and no GL, but every frame is still built.
class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Throws std::runtime_error when a shader is missing or does not compile.
  bool Initialize(unsigned width, unsigned height, bool fullscreen);
  void LoadShaders();
  void SetProjection(float width, float height);
  void ToggleFullscreen();
  // Lays the frame out for the window's current client size.
  void FitToWindow();

  void Update(float dt);   // culling, animation ticks, frame recording
  void Render();           // clear, draw, present
  // The window lost its picture or may show a stale one (exposed, focus changed).
  void Repaint();
  void SetCaption(const std::string& caption);
  // The back buffer as a PNG; false without GL or when the file cannot be written.
  bool SaveScreenshot(const std::string& path);

  GLRenderSystem* renderSystem = nullptr;
  float width = 0.0f;
  float height = 0.0f;
  PlatformWindow* window = nullptr;
};

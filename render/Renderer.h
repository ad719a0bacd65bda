#pragma once
#include <string>

class PlatformWindow;
class RenderSystem;

// The renderer front-end the engine holds: it owns the render system and
// creates the game window. With no display (headless runs) there is no window
// and nothing is drawn, but every frame step still runs.
class Renderer {
 public:
  ~Renderer();
  bool Initialize(unsigned width, unsigned height, bool fullscreen);
  void SetProjection(float width, float height);
  void ToggleFullscreen();

  void Update(float dt);   // culling, animation ticks, frame recording
  void Render();           // clear, draw, present
  void SetCaption(const std::string& caption);
  // Writes the back buffer as a PNG; false when there is nothing to read.
  bool SaveScreenshot(const std::string& path);

  RenderSystem* renderSystem = nullptr;
  float width = 0.0f;
  float height = 0.0f;
  PlatformWindow* window = nullptr;
};

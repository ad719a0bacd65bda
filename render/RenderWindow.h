#pragma once
#include <string>

// The game window behind the renderer.
class RenderWindow {
 public:
  virtual bool Create(const std::string& caption, unsigned width, unsigned height, bool fullscreen) = 0;
  virtual ~RenderWindow() = default;
};

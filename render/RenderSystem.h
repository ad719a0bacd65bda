#pragma once

// The drawing back-end behind the renderer front-end.
class RenderSystem {
 public:
  virtual ~RenderSystem() = default;
};

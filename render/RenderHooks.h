#pragma once

// Lends the layers below what only the render layer knows: how physics shows
// collision boxes and tile maps (PhysicsDrawHooks), and what the engine's
// own code asks of particles, sprites, the camera and the tile maps
// (EngineServices::SceneHooks). Installed before main runs; the service
// reset installs them again.
class RenderHooks {
 public:
  static void Install();
};

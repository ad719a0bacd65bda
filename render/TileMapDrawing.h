#pragma once
#include <vector>

#include "render/FramePlan.h"

class GLRenderSystem;
class TileMapComponent;

// How the renderer draws the tile-map system's maps: their tiles, and in
// debug drawing the outlines of flat cells and the triangles of slopes.
class TileMapDrawing {
 public:
  static void BuildDebugShapes(const TileMapComponent& map, std::vector<DebugOutline>& outlines,
                               std::vector<DebugLine>& lines);
  // Lets the renderer draw the maps of every list (frozen ones too).
  static void HookRenderer(GLRenderSystem& renderer);
};

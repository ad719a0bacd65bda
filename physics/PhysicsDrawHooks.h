#pragma once
#include <functional>
#include <string>

#include "engine/Vector2D.h"

class DebugRectComponent;
class Texture;
class TileMapComponent;

// How physics shows what it holds without knowing the renderer: collision
// boxes as debug rectangles, tile maps with their texture and debug shapes.
// The render layer installs these (render/RenderHooks.cpp); with none
// installed a box has no rectangle and a map draws nothing.
class PhysicsDrawHooks {
 public:
  struct Hooks {
    // A new rectangle of the given size at the given place, or null.
    std::function<DebugRectComponent*(const Vector2D& position, const Vector2D& size)> createRect;
    std::function<void(DebugRectComponent& rect, const Vector2D& center)> placeRect;
    std::function<void(DebugRectComponent& rect, bool visible)> showRect;
    // Out of the drawn list; its object stays.
    std::function<void(DebugRectComponent& rect)> removeRect;
    // The tile map's texture by file name, or null.
    std::function<Texture*(const std::string& name)> tileTexture;
    // A map joined the tile-map system: the renderer draws every list's maps.
    std::function<void()> tileMapsChanged;
    // The tile maps' debug outlines and lines: emptied, or added for one map.
    std::function<void()> clearTileShapes;
    std::function<void(const TileMapComponent& map)> showTileShapes;
  };

  static void Install(Hooks hooks) { Installed() = std::move(hooks); }
  static Hooks& Installed() {
    static Hooks hooks;
    return hooks;
  }
};

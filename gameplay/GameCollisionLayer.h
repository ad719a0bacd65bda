#pragma once
#include <cstdint>

#include "physics/CollisionLayer.h"

// The game's collision layers, the bits its prefabs put in "CollisionIndex"
// and "CollideWithVector" (tools/content writes them with the same values).
namespace GameCollisionLayer {

constexpr uint32_t Player = 1;
// The ground the player stands on; in a mask it also means the tile maps.
constexpr uint32_t Ground = CollisionLayer::TileMap;
constexpr uint32_t Enemy = 4;  // enemies and destructibles
constexpr uint32_t Slash = 8;
constexpr uint32_t Hazard = 16;  // enemy attacks and projectiles
constexpr uint32_t Trigger = 32;

}  // namespace GameCollisionLayer

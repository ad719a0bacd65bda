#pragma once
#include <cstdint>

// The collision layer bits the engine itself gives a meaning to; which of the
// others a collider is on is the prefab's choice (the game names its own in
// gameplay/GameCollisionLayer.h).
namespace CollisionLayer {

// In a collide-with mask: the tile pass tests the collider against the tile maps.
constexpr uint32_t TileMap = 2;

}  // namespace CollisionLayer

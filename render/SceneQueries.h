#pragma once
#include <cstdint>
#include <vector>

#include "engine/Vector2D.h"

class GameObject;
class SpriteComponent;

// The owners of the visible sprites whose world rectangle holds the point,
// front-most first (newest layer first, later sprites first); ObjectTag::Any
// takes any owner. An owner with two such sprites is listed twice.
std::vector<GameObject*> GetObjectsAtPoint(const std::vector<std::vector<SpriteComponent*>*>& layers, int32_t tag,
                                           const Vector2D& point);

// The top state's objects whose position lies within the circle, boundary
// included; an object without a transform stands at the origin.
std::vector<GameObject*> GetObjectsInRadius(const Vector2D& center, int32_t radius);

#pragma once
#include <vector>
#include <cstddef>
#include <cstdint>

#include "engine/Vector2D.h"

class AABB;
class ColliderComponent;
class LineSegment;

// Whether box a, moving relative to box b during one frame of length dt, runs
// into b through faces both colliders hold solid. Velocities come from the
// colliders' bodies ((0, 0) without one). On a hit writes the entry time (a
// fraction of the frame), the normal and both boxes' contact sides.
bool SweptAABB(AABB& a, AABB& b, float& time, Vector2D& normal, float dt, const ColliderComponent& colliderA,
               const ColliderComponent& colliderB);
// The same test on a given relative displacement and face-bit sets.
bool SweptAABB(AABB& a, AABB& b, float& time, Vector2D& normal, const Vector2D& displacement, int32_t facesA,
               int32_t facesB);

// Moves b out of an overlapping a along the axis of the smaller push, to 1 unit clear.
void PushOutAABB(const AABB& a, AABB& b);

// Whether the segment touches the box where it stands (edges included).
bool AABBIntersectsLineSegment(const AABB& box, const LineSegment& segment);

// Whether the segment touches the box moved by the displacement (the box
// itself stays); on a hit, t in [0, 1] along the segment where it enters and
// that point.
bool MovingAABBIntersectsLineSegment(const AABB& box, const Vector2D& displacement, const LineSegment& segment,
                                     float& t, Vector2D& point);

// `v` times `f`, `n` times over, each product rounded in turn as n separate
// multiplications would round it, stopping once the outcome is known: a value
// the factor no longer changes, or a zero or an infinity (whose sign alone
// can change).
float RepeatedProduct(float v, float f, size_t n);

// One value to scale by `factor`, `times` times over.
struct RepeatedScale {
  float* value;
  float factor;
  size_t times;
};
// RepeatedProduct for many values at once, side by side, each giving exactly
// what it gives alone: a long run of products costs a fraction as much.
void ApplyRepeatedScales(std::vector<RepeatedScale>& scales);

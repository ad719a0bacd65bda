#pragma once
#include <cmath>

// Two floats: positions, sizes, velocities. x to the right, y up.
struct Vector2D {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2D() = default;
  constexpr Vector2D(float x, float y) : x(x), y(y) {}

  constexpr Vector2D operator+(const Vector2D& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2D operator-(const Vector2D& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2D operator*(float s) const { return {x * s, y * s}; }
  Vector2D& operator+=(const Vector2D& o) { x += o.x; y += o.y; return *this; }
  Vector2D& operator-=(const Vector2D& o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2D& o) const = default;
};

// Turned counter-clockwise by `degrees`; a component within 2^-23 of zero is
// made exactly zero, so right angles give clean axes.
inline Vector2D RotateDegrees(const Vector2D& v, float degrees) {
  const float theta = degrees * 3.1415927f / 180.0f;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  Vector2D r(c * v.x - s * v.y, s * v.x + c * v.y);
  constexpr float kEpsilon = 1.1920929e-7f;
  if (r.x > -kEpsilon && r.x < kEpsilon) r.x = 0.0f;
  if (r.y > -kEpsilon && r.y < kEpsilon) r.y = 0.0f;
  return r;
}

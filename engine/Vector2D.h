#pragma once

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

#pragma once

// Three floats: transform positions with depth, colour tints.
struct Vector3D {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3D() = default;
  constexpr Vector3D(float x, float y, float z) : x(x), y(y), z(z) {}
  constexpr bool operator==(const Vector3D& o) const = default;
};

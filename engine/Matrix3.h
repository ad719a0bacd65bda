#pragma once

// 3x3 floats, row-major (element 3i + j), with its row and column counts.
// One of the engine's math types; nothing in the engine or the game uses it
// yet (the mouse is mapped into the world through the camera's Matrix4).
struct Matrix3 {
  float m[9];
  int rows = 3;
  int cols = 3;

  Matrix3() {
    for (float& v : m) v = 0.0f;
    m[0] = m[4] = m[8] = 1.0f;
  }
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
};

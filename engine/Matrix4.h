#pragma once

// 4x4 floats, row-major (element 4i + j is row i, column j). Points are column
// vectors, so the translation sits in elements 3, 7 and 11.
struct Matrix4 {
  float m[16];

  Matrix4();  // identity
  Matrix4(const Matrix4&) = default;
  Matrix4& operator=(const Matrix4& rhs);

  Matrix4& operator*=(const Matrix4& rhs);  // this = this x rhs
  Matrix4 operator*(const Matrix4& rhs) const;
  bool operator==(const Matrix4& rhs) const;

  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
  float& At(int row, int col) { return m[4 * row + col]; }
  float At(int row, int col) const { return m[4 * row + col]; }

  static Matrix4 Translation(float x, float y, float z);
  static Matrix4 Scale(float x, float y, float z);
};

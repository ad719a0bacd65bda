/*
 * Holds the arithmetic of Matrix4. The factories start from the identity and overwrite three
 * elements, and operator* puts a copy through operator*=.
 */
#include "engine/Matrix4.h"

#include <algorithm>

Matrix4::Matrix4() {
  std::fill(m, m + 16, 0.0f);
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

Matrix4& Matrix4::operator=(const Matrix4& rhs) {
  std::copy(rhs.m, rhs.m + 16, m);
  return *this;
}

// With column vectors the right-hand matrix acts on a point first: Translation(...) * Scale(...)
// scales, then moves.
Matrix4& Matrix4::operator*=(const Matrix4& rhs) {
  const Matrix4 lhs = *this;  // copied first, so m *= m squares m
  const Matrix4 right = rhs;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += lhs.m[4 * i + k] * right.m[4 * k + j];
      m[4 * i + j] = sum;
    }
  }
  return *this;
}

Matrix4 Matrix4::operator*(const Matrix4& rhs) const {
  Matrix4 result = *this;
  result *= rhs;
  return result;
}

// Exact comparison without tolerance: 0.0f equals -0.0f, and a matrix holding a NaN does not equal
// even itself.
bool Matrix4::operator==(const Matrix4& rhs) const { return std::equal(m, m + 16, rhs.m); }

Matrix4 Matrix4::Translation(float x, float y, float z) {
  Matrix4 t;
  t.m[3] = x;
  t.m[7] = y;
  t.m[11] = z;
  return t;
}

Matrix4 Matrix4::Scale(float x, float y, float z) {
  Matrix4 s;
  s.m[0] = x;
  s.m[5] = y;
  s.m[10] = z;
  return s;
}

/*
 * Checks matrix products, the starting values of Matrix3 and the game's random numbers against
 * results worked out here. The random generator keeps its state between calls, so the tests seed
 * it before drawing.
 */
#include <gtest/gtest.h>

#include "engine/Matrix3.h"
#include "engine/Matrix4.h"
#include "engine/Random.h"

namespace {
Matrix4 Sample() {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i + 1);
  return m;
}
}  // namespace

TEST(Matrix4, IdentityIsNeutralAndSelfProductSquares) {
  const Matrix4 m = Sample();
  EXPECT_EQ(m * Matrix4(), m);
  EXPECT_EQ(Matrix4() * m, m);

  // Both operands and the target are the same matrix, so a product that overwrote entries while
  // still reading them would fail. The sums come from the untouched m: entry 0,0 is 1*1 + 2*5 +
  // 3*9 + 4*13 = 90.
  Matrix4 square = m;
  square *= square;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m.At(i, k) * m.At(k, j);
      EXPECT_FLOAT_EQ(square.At(i, j), sum) << i << "," << j;
    }
}

TEST(Matrix4, TranslationAndScaleOrder) {
  const Matrix4 t = Matrix4::Translation(10, 20, 30);
  const Matrix4 s = Matrix4::Scale(2, 3, 4);
  const Matrix4 ts = t * s;  // scale first, then translate: translation unscaled
  EXPECT_FLOAT_EQ(ts[3], 10);
  EXPECT_FLOAT_EQ(ts[7], 20);
  EXPECT_FLOAT_EQ(ts[11], 30);
  EXPECT_FLOAT_EQ(ts[0], 2);
  // Each offset is multiplied by its own axis: 10*2 = 20, 20*3 = 60, 30*4 = 120.
  const Matrix4 st = s * t;  // the translation is scaled
  EXPECT_FLOAT_EQ(st[3], 20);
  EXPECT_FLOAT_EQ(st[7], 60);
  EXPECT_FLOAT_EQ(st[11], 120);
}

TEST(Matrix3, StartsAsIdentityWithCounts) {
  const Matrix3 m;
  EXPECT_EQ(m.rows, 3);
  EXPECT_EQ(m.cols, 3);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(m[i], (i % 4 == 0) ? 1.0f : 0.0f);
}

TEST(Random, FifteenBitsAndRanges) {
  SeedGameRand(1);
  for (int i = 0; i < 2000; ++i) {
    const int r = GameRand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kGameRandMax);
  }
  for (int i = 0; i < 200; ++i) EXPECT_EQ(RandomRange(3, 3), 3);
  bool seen[4] = {};
  for (int i = 0; i < 400; ++i) {
    // The bounds may come in either order and both can be drawn. The asserts keep r in 2 to 5, so
    // r - 2 stays a valid index, 0 to 3.
    const int r = RandomRange(5, 2);
    ASSERT_GE(r, 2);
    ASSERT_LE(r, 5);
    seen[r - 2] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(Random, SameSequenceEveryRun) {
  SeedGameRand(1);
  const int a = GameRand(), b = GameRand();
  SeedGameRand(1);
  EXPECT_EQ(GameRand(), a);
  EXPECT_EQ(GameRand(), b);
}

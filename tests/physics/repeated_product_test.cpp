// The collision pass scales a speed by one factor many times over; stopping
// early must give exactly what that many rounded multiplications give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "physics/CollisionTests.h"

namespace {
float OneByOne(float v, float f, size_t n) {
  for (size_t i = 0; i < n; ++i) v *= f;
  return v;
}

uint32_t Bits(float v) {
  uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
}  // namespace

TEST(RepeatedProduct, GivesTheBitsOfEveryProductDoneInTurn) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> near1(0.5f, 0.9999f), any(-0.002f, 0.999f), speed(-2000.0f, 2000.0f);
  std::uniform_int_distribution<size_t> count(0, 300000);
  for (int i = 0; i < 400; ++i) {
    const float f = i % 2 ? near1(rng) : any(rng);
    const float v = i % 7 == 0 ? std::ldexp(speed(rng), -110) : speed(rng);
    const size_t n = count(rng);
    ASSERT_EQ(Bits(RepeatedProduct(v, f, n)), Bits(OneByOne(v, f, n))) << v << " x " << f << " ^ " << n;
  }
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v, f;
    size_t n;
  } edges[] = {{0.0f, -0.5f, 3}, {-0.0f, -0.5f, 4}, {inf, -0.25f, 5}, {inf, 0.0f, 2}, {1e-45f, 0.999f, 9000},
               {std::nanf(""), 0.9f, 10}, {3.0f, 1.0f, 100000}, {-7.0f, 0.999f, 250000},
               // In and into the subnormals: ties to even, signs, the largest, the boundary.
               {0x3p-149f, 0.5f, 5}, {0x5p-149f, 0.5f, 1}, {-0x1p-130f, -0.75f, 40}, {0x1.fffffcp-127f, 0.9999f, 100000},
               {1e-40f, -1.0f, 1001}, {0x1p-126f, 0.5f, 30}, {0x1p-126f, 0.99999994f, 3}, {-0x1p-140f, 0.3f, 7}};
  for (const auto& e : edges) {
    const float got = RepeatedProduct(e.v, e.f, e.n), want = OneByOne(e.v, e.f, e.n);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(Bits(got), Bits(want)) << e.v << " x " << e.f << " ^ " << e.n;
    }
  }
}

// Many runs side by side give each its own bits: long and short runs mixed
// (a lane is reused as soon as its run is done), negative factors that
// take a speed through zero, values that settle early and the edges above.
TEST(RepeatedProduct, RunsSideBySideGiveEachTheBitsOfItsOwnProducts) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> near1(0.99f, 0.9999f), any(-0.002f, 0.999f), speed(-2000.0f, 2000.0f),
      wide(-1.5f, 1.5f);
  std::uniform_int_distribution<size_t> count(0, 20000);
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values, factors;
  std::vector<size_t> times;
  for (int i = 0; i < 300; ++i) {
    const int kind = i % 4;
    factors.push_back(kind == 0 ? near1(rng) : kind == 1 ? any(rng) : kind == 2 ? wide(rng) : -0.001f);
    values.push_back(i % 9 == 0 ? std::ldexp(speed(rng), -120) : speed(rng));
    times.push_back(i % 5 == 0 ? count(rng) % 70 : count(rng));
  }
  const float edgeValues[] = {0.0f, -0.0f, inf, inf, 1e-45f, 3.0f, -7.0f};
  const float edgeFactors[] = {-0.5f, -0.5f, -0.25f, 0.0f, 0.999f, 1.0f, 0.999f};
  for (size_t e = 0; e < 7; ++e) {
    values.push_back(edgeValues[e]);
    factors.push_back(edgeFactors[e]);
    times.push_back(9001 + e);
  }
  std::vector<float> got = values;
  std::vector<RepeatedScale> scales;
  for (size_t i = 0; i < got.size(); ++i) scales.push_back({&got[i], factors[i], times[i]});
  ApplyRepeatedScales(scales);
  EXPECT_TRUE(scales.empty());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(Bits(got[i]), Bits(OneByOne(values[i], factors[i], times[i])))
        << values[i] << " x " << factors[i] << " ^ " << times[i] << " (case " << i << ")";
  }
}

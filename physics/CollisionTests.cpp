#include "physics/CollisionTests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"
#include "physics/PhysicsCom.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Entry and exit times along one axis; an axis that does not count (no
// motion, or a face either collider leaves open) never limits the sweep.
struct AxisSweep {
  float entryDist = 0.0f;
  float entry = -kInf;
  float exit = kInf;
};

AxisSweep SweepAxis(float d, float aMin, float aMax, float bMin, float bMax, int32_t facesA, int32_t facesB,
                    int32_t lowSide, int32_t highSide) {
  AxisSweep s;
  float exitDist = 0.0f;
  if (d > 0.0f && (facesA & highSide) && (facesB & lowSide)) {
    s.entryDist = bMin - aMax;
    exitDist = bMax - aMin;
  } else if (d < 0.0f && (facesA & lowSide) && (facesB & highSide)) {
    s.entryDist = bMax - aMin;
    exitDist = bMin - aMax;
  } else {
    return s;
  }
  s.entry = s.entryDist / d;
  s.exit = exitDist / d;
  return s;
}

Vector2D BodyVelocity(const ColliderComponent& c) { return c.physics ? c.physics->velocity : Vector2D(); }

int OutCode(const Vector2D& p, const Vector2D& lo, const Vector2D& hi) {
  int code = 0;
  if (p.x < lo.x) code |= 1;
  if (p.x > hi.x) code |= 2;
  if (p.y < lo.y) code |= 4;
  if (p.y > hi.y) code |= 8;
  return code;
}

float Dot(const Vector2D& a, const Vector2D& b) { return a.x * b.x + a.y * b.y; }

}  // namespace

bool SweptAABB(AABB& a, AABB& b, float& time, Vector2D& normal, const Vector2D& d, int32_t facesA, int32_t facesB) {
  const AxisSweep x = SweepAxis(d.x, a.min.x, a.max.x, b.min.x, b.max.x, facesA, facesB, SIDE_LEFT, SIDE_RIGHT);
  const AxisSweep y = SweepAxis(d.y, a.min.y, a.max.y, b.min.y, b.max.y, facesA, facesB, SIDE_BOTTOM, SIDE_TOP);

  const float entry = std::max(x.entry, y.entry);
  const float exit = std::min(x.exit, y.exit);
  const bool xApart = b.min.x > a.max.x || a.min.x > b.max.x;
  const bool yApart = b.min.y > a.max.y || a.min.y > b.max.y;
  if (entry > exit || entry < 0.0f || x.entry > 1.0f || y.entry > 1.0f || (x.entry < 0.0f && xApart) ||
      (y.entry < 0.0f && yApart)) {
    return false;
  }

  time = entry;
  if (x.entry > y.entry) {
    if (x.entryDist > 0.0f) {
      normal = Vector2D(-1.0f, 0.0f);
      a.contactSides |= SIDE_RIGHT;
      b.contactSides |= SIDE_LEFT;
    } else {
      normal = Vector2D(1.0f, 0.0f);
      a.contactSides |= SIDE_LEFT;
      b.contactSides |= SIDE_RIGHT;
    }
  } else if (y.entryDist > 0.0f) {
    normal = Vector2D(0.0f, -1.0f);
    a.contactSides |= SIDE_TOP;
    b.contactSides |= SIDE_BOTTOM;
  } else {
    normal = Vector2D(0.0f, 1.0f);
    a.contactSides |= SIDE_BOTTOM;
    b.contactSides |= SIDE_TOP;
  }
  return true;
}

bool SweptAABB(AABB& a, AABB& b, float& time, Vector2D& normal, float dt, const ColliderComponent& colliderA,
               const ColliderComponent& colliderB) {
  const Vector2D d = (BodyVelocity(colliderA) - BodyVelocity(colliderB)) * dt;
  return SweptAABB(a, b, time, normal, d, colliderA.faceBits, colliderB.faceBits);
}

void PushOutAABB(const AABB& a, AABB& b) {
  const Vector2D ca = a.GetCenter();
  const Vector2D cb = b.GetCenter();
  const float py = (cb.y - ca.y > 0.0f) ? b.min.y - a.max.y - 1.0f : b.max.y - a.min.y + 1.0f;
  const float px = (cb.x - ca.x > 0.0f) ? b.min.x - a.max.x - 1.0f : b.max.x - a.min.x + 1.0f;
  if (std::fabs(px) > std::fabs(py)) {
    b.Move(Vector2D(0.0f, -py));
  } else {
    b.Move(Vector2D(-px, 0.0f));
  }
}

bool AABBIntersectsLineSegment(const AABB& box, const LineSegment& segment) {
  const Vector2D& s = segment.start;
  const Vector2D& e = segment.end;
  const int codeS = OutCode(s, box.min, box.max);
  const int codeE = OutCode(e, box.min, box.max);
  if (codeS == 0 || codeE == 0) return true;
  if (codeS & codeE) return false;

  // The ends lie apart here, so the length is not zero.
  const Vector2D diff = e - s;
  const float len = std::sqrt(Dot(diff, diff));
  const Vector2D n((s.y - e.y) / len, (e.x - s.x) / len);
  const Vector2D corners[4] = {{box.min.x, box.min.y}, {box.max.x, box.min.y}, {box.min.x, box.max.y},
                               {box.max.x, box.max.y}};
  float dist[4];
  float lo = kInf;
  float hi = -kInf;
  for (int i = 0; i < 4; ++i) {
    dist[i] = Dot(corners[i] - s, n);
    lo = std::min(lo, dist[i]);
    hi = std::max(hi, dist[i]);
  }
  if (lo < 0.0f && hi > 0.0f) return true;

  int nearest = 0;
  for (int i = 1; i < 4; ++i) {
    if (std::fabs(dist[i]) < std::fabs(dist[nearest])) nearest = i;
  }
  const Vector2D& c = corners[nearest];
  return Dot(e - s, c - s) >= 0.0f && Dot(s - e, c - e) >= 0.0f;
}

bool MovingAABBIntersectsLineSegment(const AABB& box, const Vector2D& displacement, const LineSegment& segment,
                                     float& t, Vector2D& point) {
  const Vector2D m = box.GetCenter() + displacement;
  const Vector2D half = box.dimension * 0.5f;
  const Vector2D lo = m - half;
  const Vector2D hi = m + half;
  const Vector2D& s = segment.start;
  const Vector2D& e = segment.end;
  const int codeS = OutCode(s, lo, hi);
  const int codeE = OutCode(e, lo, hi);
  if (codeS == 0) {
    t = 0.0f;
    point = s;
    return true;
  }
  if (codeS & codeE) return false;

  const float dx = e.x - s.x;
  const float dy = e.y - s.y;
  float tmin = 0.0f;
  float tmax = 1.0f;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {s.x - lo.x, hi.x - s.x, s.y - lo.y, hi.y - s.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] < 0.0f) {
      const float r = q[i] / p[i];
      if (r > tmin) tmin = r;
    } else if (p[i] > 0.0f) {
      const float r = q[i] / p[i];
      if (r < tmax) tmax = r;
    }
  }
  if (tmin > tmax) return false;
  t = tmin;
  point = s + Vector2D(dx, dy) * tmin;
  return true;
}

namespace {
// The products of a subnormal value by a factor no larger than 1 in size stay
// on the grid of the smallest subnormal, each rounded to the nearest multiple
// of it (ties to even). So they are made on that multiple as a double, where
// each product is exact (23 bits by 24) and only the rounding to a whole
// number is left, without the processor's slow subnormal arithmetic.
float SubnormalProduct(float v, float f, size_t n) {
  constexpr double kUnit = 0x1p-149;
  double m = static_cast<double>(v) / kUnit;
  const double factor = f;
  while (n > 0 && m != 0.0) {
    const double next = std::nearbyint(m * factor);
    --n;
    if (next == m) break;
    m = next;
  }
  const float out = static_cast<float>(m * kUnit);
  return out == 0.0f ? RepeatedProduct(out, f, n) : out;  // a zero's sign may still change
}
}  // namespace

float RepeatedProduct(float v, float f, size_t n) {
  while (n > 0) {
    if (std::isnan(v)) return v;
    // Zero and infinity keep their size; a negative factor flips their sign each time.
    if (v == 0.0f || (std::isinf(v) && f != 0.0f)) return (std::signbit(f) && n % 2 == 1) ? -v : v;
    if (std::fabs(v) < std::numeric_limits<float>::min() && std::fabs(f) <= 1.0f) return SubnormalProduct(v, f, n);
    const float next = v * f;
    --n;
    if (next == v) return v;  // a value the factor rounds back to itself
    v = next;
  }
  return v;
}

namespace {
uint32_t Bits(float v) {
  uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

constexpr size_t kLanes = 16;  // four vector registers' worth, to hide each product's latency
constexpr size_t kRun = 64;     // products between looks at which lanes are done
typedef float Lanes4 __attribute__((vector_size(16)));

// `steps` products in every lane, the lanes held in registers.
void MultiplyLanes(float* v, const float* f, size_t steps) {
  Lanes4 a, b, c, d, fa, fb, fc, fd;
  std::memcpy(&a, v, 16);
  std::memcpy(&b, v + 4, 16);
  std::memcpy(&c, v + 8, 16);
  std::memcpy(&d, v + 12, 16);
  std::memcpy(&fa, f, 16);
  std::memcpy(&fb, f + 4, 16);
  std::memcpy(&fc, f + 8, 16);
  std::memcpy(&fd, f + 12, 16);
  for (size_t s = 0; s < steps; ++s) {
    a *= fa;
    b *= fb;
    c *= fc;
    d *= fd;
  }
  std::memcpy(v, &a, 16);
  std::memcpy(v + 4, &b, 16);
  std::memcpy(v + 8, &c, 16);
  std::memcpy(v + 12, &d, 16);
}

// Whether a lane needs no more products: its count ran out, or only a sign
// can still change (a zero, an infinity), or the factor rounds it back to itself.
bool LaneDone(float v, float f, size_t left) {
  return left == 0 || v == 0.0f || std::isinf(v) || Bits(v * f) == Bits(v);
}

// Whether the next run could take the lane's value into the subnormals,
// where products are slow: RepeatedProduct finishes it then. `shrink` is the
// factor's size to the power of a run.
bool LaneNearSubnormal(float v, double shrink) {
  return std::fabs(static_cast<double>(v)) * shrink < 2.0 * std::numeric_limits<float>::min();
}
}  // namespace

void ApplyRepeatedScales(std::vector<RepeatedScale>& scales) {
  size_t kept = 0;
  for (const RepeatedScale& s : scales) {
    // Short runs and values that are not plain numbers go one by one.
    if (s.times < 64 || !std::isfinite(*s.value) || !std::isfinite(s.factor)) {
      *s.value = RepeatedProduct(*s.value, s.factor, s.times);
    } else {
      scales[kept++] = s;
    }
  }
  scales.resize(kept);
  // Each lane takes the next value as soon as its own is done, so a long
  // run keeps only its lane busy. An idle lane multiplies 1 by 1.
  float v[kLanes], f[kLanes];
  double shrink[kLanes];
  size_t left[kLanes], owner[kLanes];
  size_t next = 0, busy = 0;
  for (size_t l = 0; l < kLanes; ++l) owner[l] = SIZE_MAX;
  for (;;) {
    for (size_t l = 0; l < kLanes; ++l) {
      for (;;) {
        if (owner[l] != SIZE_MAX) {
          if (!LaneDone(v[l], f[l], left[l]) && !LaneNearSubnormal(v[l], shrink[l])) break;
          // Done but for a sign to settle, or the subnormals ahead: one by one.
          *scales[owner[l]].value = RepeatedProduct(v[l], f[l], left[l]);
          owner[l] = SIZE_MAX;
          --busy;
        }
        v[l] = f[l] = 1.0f;
        left[l] = 0;
        shrink[l] = 1.0;
        if (next == scales.size()) break;
        owner[l] = next;
        v[l] = *scales[next].value;
        f[l] = scales[next].factor;
        left[l] = scales[next].times;
        shrink[l] = std::pow(std::fabs(static_cast<double>(f[l])), static_cast<double>(kRun));
        ++next;
        ++busy;
      }
    }
    if (busy == 0) break;
    size_t run = kRun;
    for (size_t l = 0; l < kLanes; ++l) {
      if (owner[l] != SIZE_MAX) run = std::min(run, left[l]);
    }
    MultiplyLanes(v, f, run);
    for (size_t l = 0; l < kLanes; ++l) {
      if (owner[l] != SIZE_MAX) left[l] -= run;
    }
  }
  scales.clear();
}

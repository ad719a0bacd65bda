#include "render/QuadTrim.h"

#include <algorithm>
#include <utility>

namespace {

// The fraction [from, to] of [0, 1] along which offset + t * size stays in
// [lo, hi]; the whole of it for a size of zero.
std::pair<float, float> Span(float offset, float size, float lo, float hi) {
  if (size == 0.0f) return {0.0f, 1.0f};
  float a = (lo - offset) / size, b = (hi - offset) / size;
  if (a > b) std::swap(a, b);
  return {std::max(a, 0.0f), std::min(b, 1.0f)};
}

}  // namespace

bool TrimQuadToContent(const float uv[4], const float content[4], float marginU, float marginV, float corners[4]) {
  corners[0] = -0.5f;
  corners[1] = -0.5f;
  corners[2] = 0.5f;
  corners[3] = 0.5f;
  // t runs left to right (c.x = t - 0.5), s top to bottom (c.y = 0.5 - s).
  const auto [t0, t1] = Span(uv[0], uv[2], content[0] - marginU, content[2] + marginU);
  const auto [s0, s1] = Span(uv[1], uv[3], content[1] - marginV, content[3] + marginV);
  if (!(t0 < t1) || !(s0 < s1)) {
    std::fill(corners, corners + 4, 0.0f);
    return true;
  }
  if (t0 > 0.0f) corners[0] = t0 - 0.5f;
  if (t1 < 1.0f) corners[2] = t1 - 0.5f;
  if (s1 < 1.0f) corners[1] = 0.5f - s1;
  if (s0 > 0.0f) corners[3] = 0.5f - s0;
  return t0 > 0.0f || t1 < 1.0f || s0 > 0.0f || s1 < 1.0f;
}

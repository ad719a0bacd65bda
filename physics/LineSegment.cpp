/*
 * Holds the geometry of a line segment and its link to level data. Deserialize fills only the
 * settings (offset, length, angle, type name) through the properties registered under
 * "LineSegment" during static initialization; SetPosition then turns them into a centre, two ends
 * and a normal.
 */
#include "physics/LineSegment.h"

#include <cmath>

#include "physics/ShapeProperty.h"

// The normal is the direction from start to end turned a quarter clockwise: ends (0, 0) and (4, 0)
// give (0, -1), so swapping the ends flips it.
void LineSegment::UpdateNormal() {
  const Vector2D d = end - start;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // A zero-length segment has no direction; leave it without a normal rather
  // than dividing by zero.
  normal = len > 0.0f ? Vector2D(d.y / len, -d.x / len) : Vector2D();
}

// The shift is not added to centerOffset, so the next SetPosition discards it.
void LineSegment::Move(const Vector2D& delta) {
  center += delta;
  start += delta;
  end += delta;
  UpdateNormal();
}

void LineSegment::SetPosition(const Vector2D& position) {
  center = position + centerOffset;
  const float theta = angle * 3.1415927f / 180.0f;
  const float h = length * 0.5f;
  start = Vector2D(center.x - std::cos(theta) * h, center.y - std::sin(theta) * h);
  end = Vector2D(center.x + std::cos(theta) * h, center.y + std::sin(theta) * h);
  UpdateNormal();
  // The trip through radians can change the last bits of angle, and the next call starts from that
  // value.
  angle = theta * 180.0f / 3.1415927f;
}

void LineSegment::Deserialize(const rapidjson::Value& data) { ReadShapeProperties(*this, "LineSegment", data); }

int RegisterLineSegmentProperties() {
  using T = LineSegment;
  RegisterShapeProperty<T>(
      "LineSegment", PROPERTY_STRING, "Type", [](T& s) { return ToString(s.typeName); },
      [](T& s, const std::string& text) { s.typeName = FromString<std::string>(text); });
  RegisterShapeProperty<T>(
      "LineSegment", PROPERTY_VECTOR2, "Center", [](T& s) { return ToString(s.centerOffset); },
      [](T& s, const std::string& text) { s.centerOffset = FromString<Vector2D>(text); });
  RegisterShapeProperty<T>(
      "LineSegment", PROPERTY_FLOAT, "Scale", [](T& s) { return ToString(s.length); },
      [](T& s, const std::string& text) { s.length = FromString<float>(text); });
  RegisterShapeProperty<T>(
      "LineSegment", PROPERTY_FLOAT, "Angle", [](T& s) { return ToString(s.angle); },
      [](T& s, const std::string& text) { s.angle = FromString<float>(text); });
  return 0;
}

namespace {
const int registered = RegisterLineSegmentProperties();
}

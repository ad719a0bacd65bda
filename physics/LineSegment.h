#pragma once
#include <string>

#include "physics/ShapeT.h"

// A segment of given length and angle around a centre offset from the
// position it is placed at. The ends exist only after the first SetPosition.
class LineSegment : public ShapeT<LineSegment> {
 public:
  LineSegment() { type = SHAPE_LINE; }
  LineSegment(const LineSegment&) = default;

  void Move(const Vector2D& delta) override;
  void SetPosition(const Vector2D& position) override;
  Vector2D GetCenter() const override { return center; }
  Shape* Clone() const override { return new LineSegment(*this); }
  void Deserialize(const rapidjson::Value& data) override;

  // From the current ends; a zero-length segment gets (0, 0).
  void UpdateNormal();

  Vector2D center;
  Vector2D start;
  Vector2D end;
  Vector2D normal;
  Vector2D centerOffset;
  float length = 0.0f;
  float angle = 0.0f;  // degrees
  std::string typeName;
};

int RegisterLineSegmentProperties();

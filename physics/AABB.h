#pragma once
#include <cstdint>
#include <string>

#include "physics/ShapeT.h"

class DebugRectComponent;

// Axis-aligned box. min and max follow centre and dimension through
// SetPosition, Move and the "Dimension" setter. Aligned so what the collision
// pass reads and writes each frame lies in one cache line.
class alignas(64) AABB : public ShapeT<AABB> {
 public:
  AABB();
  AABB(const Vector2D& minCorner, const Vector2D& maxCorner);
  // Copies everything but the debug rectangle, which stays with the source.
  AABB(const AABB& other);

  void Move(const Vector2D& delta) override;
  void SetPosition(const Vector2D& position) override;
  Vector2D GetCenter() const override { return center; }
  Shape* Clone() const override { return new AABB(*this); }
  void Deserialize(const rapidjson::Value& data) override;

  void SetDimension(const Vector2D& d);

  Vector2D min;
  Vector2D max;
  Vector2D center;
  Vector2D dimension;
  uint8_t contactSides = 0;
  DebugRectComponent* debugRect = nullptr;
  std::string typeName;
  // Where a line segment last crossed the box in the collision pass.
  Vector2D hitPoint;

 private:
  void SyncDebugRect();
};

int RegisterAABBProperties();

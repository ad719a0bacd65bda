#pragma once
#include <cstdint>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Property.h"
#include "engine/Vector2D.h"

// The kind code kept in every shape; 3 names a "Type" text that matches no
// shape class and never appears in a stored shape.
enum ShapeType : int32_t {
  SHAPE_CIRCLE = 0,
  SHAPE_BOX = 1,
  SHAPE_LINE = 2,
  SHAPE_UNKNOWN = 3,
};

// Sides of a box; also a collider's solid faces and the sides of tile probes.
enum CollisionSide : uint8_t {
  SIDE_LEFT = 1,
  SIDE_RIGHT = 2,
  SIDE_BOTTOM = 4,
  SIDE_TOP = 8,
};

// A piece of collision geometry placed relative to its collider's owner.
class Shape {
 public:
  Shape() = default;
  Shape(const Shape&) = default;
  Shape& operator=(const Shape&) = delete;

  virtual ~Shape() = default;
  virtual void Move(const Vector2D& delta) = 0;
  virtual void SetPosition(const Vector2D& position) = 0;
  virtual Vector2D GetCenter() const = 0;
  virtual Shape* Clone() const = 0;
  // One element of a collider's "CollisionShapes" array.
  virtual void Deserialize(const rapidjson::Value& data) = 0;
  virtual const std::vector<Property>& GetStaticList();

  int32_t type = SHAPE_UNKNOWN;
  Vector2D offset;
};

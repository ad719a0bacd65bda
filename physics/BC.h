/*
 * Holds a circle as centre and radius; moving or placing it changes the centre alone, and Clone
 * returns a new object that the caller must delete.
 */
#pragma once
#include <string>

#include "physics/ShapeT.h"

// Circle. Read and placed like the other shapes but never tested.
class BC : public ShapeT<BC> {
 public:
  BC() { type = SHAPE_CIRCLE; }
  BC(const BC&) = default;

  void Move(const Vector2D& delta) override { center += delta; }
  void SetPosition(const Vector2D& position) override { center = position; }
  Vector2D GetCenter() const override { return center; }
  Shape* Clone() const override { return new BC(*this); }
  void Deserialize(const rapidjson::Value& data) override;

  Vector2D center;
  float radius = 0.0f;
  std::string typeName;
};

int RegisterBCProperties();

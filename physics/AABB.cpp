/*
 * Keeps a box's corners, centre and size in step and reads the box from JSON. Moving shifts the
 * corners, while placing and resizing rebuild them from centre and dimension; moving and placing
 * also hand the new centre to the drawing hook. Deserialize relies on setters registered during
 * static initialisation under the same "AABB" key it passes.
 */
#include "physics/AABB.h"

#include "engine/Property.h"
#include "physics/PhysicsDrawHooks.h"
#include "physics/ShapeProperty.h"

AABB::AABB() { type = SHAPE_BOX; }

AABB::AABB(const Vector2D& minCorner, const Vector2D& maxCorner)
    : min(minCorner), max(maxCorner), center((minCorner + maxCorner) * 0.5f) {
  type = SHAPE_BOX;
}

AABB::AABB(const AABB& other)
    : ShapeT<AABB>(other),
      min(other.min),
      max(other.max),
      center(other.center),
      dimension(other.dimension),
      contactSides(other.contactSides),
      debugRect(nullptr),
      typeName(other.typeName),
      hitPoint(other.hitPoint) {}

// Returns early without a rectangle or an installed placeRect hook, so a box works with no drawing
// attached.
void AABB::SyncDebugRect() {
  if (!debugRect) return;
  if (const auto& place = PhysicsDrawHooks::Installed().placeRect) place(*debugRect, center);
}

void AABB::Move(const Vector2D& delta) {
  min += delta;
  max += delta;
  center += delta;
  SyncDebugRect();
}

void AABB::SetPosition(const Vector2D& position) {
  center = position;
  // Position (10, 20) with dimension (4, 6) gives min (8, 17) and max (12, 23).
  min = position - dimension * 0.5f;
  max = position + dimension * 0.5f;
  SyncDebugRect();
}

void AABB::SetDimension(const Vector2D& d) {
  dimension = d;
  min = center - dimension * 0.5f;
  max = center + dimension * 0.5f;
}

void AABB::Deserialize(const rapidjson::Value& data) {
  ReadShapeProperties(*this, "AABB", data);
  // The "Center" setter fills offset, not center, so these corners surround the current centre
  // until SetPosition places the box.
  min = center - dimension * 0.5f;
  max = center + dimension * 0.5f;
  const auto& create = PhysicsDrawHooks::Installed().createRect;
  debugRect = create ? create(offset, dimension) : nullptr;
  SyncDebugRect();
}

int RegisterAABBProperties() {
  using T = AABB;
  RegisterShapeProperty<T>(
      "AABB", PROPERTY_STRING, "Type", [](T& s) { return ToString(s.typeName); },
      [](T& s, const std::string& text) { s.typeName = FromString<std::string>(text); });
  RegisterShapeProperty<T>(
      "AABB", PROPERTY_VECTOR2, "Center", [](T& s) { return ToString(s.offset); },
      [](T& s, const std::string& text) { s.offset = FromString<Vector2D>(text); });
  RegisterShapeProperty<T>(
      "AABB", PROPERTY_VECTOR2, "Dimension", [](T& s) { return ToString(s.dimension); },
      [](T& s, const std::string& text) { s.SetDimension(FromString<Vector2D>(text)); });
  return 0;
}

namespace {
const int registered = RegisterAABBProperties();
}

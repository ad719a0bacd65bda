/*
 * Reads a circle from JSON through setters registered under "BC", the same key Deserialize passes.
 */
#include "physics/BC.h"

#include "physics/ShapeProperty.h"

void BC::Deserialize(const rapidjson::Value& data) { ReadShapeProperties(*this, "BC", data); }

int RegisterBCProperties() {
  using T = BC;
  RegisterShapeProperty<T>(
      "BC", PROPERTY_STRING, "Type", [](T& s) { return ToString(s.typeName); },
      [](T& s, const std::string& text) { s.typeName = FromString<std::string>(text); });
  RegisterShapeProperty<T>(
      "BC", PROPERTY_VECTOR2, "Center", [](T& s) { return ToString(s.center); },
      [](T& s, const std::string& text) { s.center = FromString<Vector2D>(text); });
  RegisterShapeProperty<T>(
      "BC", PROPERTY_FLOAT, "Radius", [](T& s) { return ToString(s.radius); },
      [](T& s, const std::string& text) { s.radius = FromString<float>(text); });
  return 0;
}

namespace {
// Exists for its initialiser: the call registers the setters while static objects are set up, and
// the stored 0 carries no meaning.
const int registered = RegisterBCProperties();
}

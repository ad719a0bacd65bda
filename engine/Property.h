/*
 * Describes a component setting as a name, a type code and two text accessors, so generic code can
 * read and write it without knowing the field's type. PropertyTypeOf turns a C++ type into the
 * code kept in Property::type, which PropertyToJson switches on to give the getter's text its JSON
 * form.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Matrix4.h"
#include "engine/Vector2D.h"
#include "engine/Vector3D.h"

// A forward declaration is enough, as the accessors here only pass a pointer.
class BaseComponent;

// The field type behind a property; decides how its text is written to JSON.
enum PropertyType : int32_t {
  PROPERTY_INT = 1,
  PROPERTY_UNSIGNED = 2,
  PROPERTY_FLOAT = 3,
  PROPERTY_DOUBLE = 4,
  PROPERTY_BOOL = 5,
  PROPERTY_STRING = 6,
  PROPERTY_VECTOR2 = 7,
  PROPERTY_VECTOR3 = 8,
  PROPERTY_MATRIX4 = 9,
  PROPERTY_INT_LIST = 10,
  PROPERTY_UNSIGNED_LIST = 11,
};

// One registered setting of a component class: the field crosses every
// boundary as text.
struct Property {
  using Getter = std::function<std::string(BaseComponent*)>;
  using Setter = std::function<void(BaseComponent*, const std::string&)>;

  // The strings and accessors are taken by value and moved into the fields, so temporaries such as
  // lambdas are not copied again.
  Property(int32_t type, std::string name, Getter getter, Setter setter)
      : name(std::move(name)), getter(std::move(getter)), setter(std::move(setter)), type(type) {}

  std::string name;
  Getter getter;
  Setter setter;
  int32_t type;
};

// Has no general body, so registering a field of a type without a specialisation below fails to
// build instead of getting a wrong code.
template <typename T>
constexpr int32_t PropertyTypeOf();
template <> constexpr int32_t PropertyTypeOf<int>() { return PROPERTY_INT; }
template <> constexpr int32_t PropertyTypeOf<unsigned>() { return PROPERTY_UNSIGNED; }
template <> constexpr int32_t PropertyTypeOf<float>() { return PROPERTY_FLOAT; }
template <> constexpr int32_t PropertyTypeOf<double>() { return PROPERTY_DOUBLE; }
template <> constexpr int32_t PropertyTypeOf<bool>() { return PROPERTY_BOOL; }
template <> constexpr int32_t PropertyTypeOf<std::string>() { return PROPERTY_STRING; }
template <> constexpr int32_t PropertyTypeOf<Vector2D>() { return PROPERTY_VECTOR2; }
template <> constexpr int32_t PropertyTypeOf<Vector3D>() { return PROPERTY_VECTOR3; }
template <> constexpr int32_t PropertyTypeOf<Matrix4>() { return PROPERTY_MATRIX4; }
template <> constexpr int32_t PropertyTypeOf<std::vector<int>>() { return PROPERTY_INT_LIST; }
template <> constexpr int32_t PropertyTypeOf<std::vector<unsigned>>() { return PROPERTY_UNSIGNED_LIST; }

#pragma once
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "engine/PropertyManager.h"
#include "engine/PropertyText.h"
#include "physics/Shape.h"

class BaseComponent;

// Shapes share the component property registry under their class names. They
// are not components: the registry's accessors receive the shape through the
// component pointer slot, and only ReadShapeProperties hands them one.
template <typename T>
void RegisterShapeProperty(const std::string& key, int32_t type, const std::string& name,
                           std::function<std::string(T&)> get, std::function<void(T&, const std::string&)> set) {
  PropertyManager::Instance().Register(
      key, Property(
               type, name,
               [get](BaseComponent* c) {
                 T* self = dynamic_cast<T*>(reinterpret_cast<Shape*>(c));
                 return self ? get(*self) : std::string();
               },
               [set](BaseComponent* c, const std::string& text) {
                 if (T* self = dynamic_cast<T*>(reinterpret_cast<Shape*>(c))) set(*self, text);
               }));
}

// Every property registered under the key from the element's members; a
// missing member reads as "0".
inline void ReadShapeProperties(Shape& shape, const std::string& key, const rapidjson::Value& element) {
  static const rapidjson::Value none;
  const rapidjson::Value& source = element.IsObject() ? element : none;
  for (const Property& p : PropertyManager::Instance().Properties(key)) {
    if (p.setter) p.setter(reinterpret_cast<BaseComponent*>(&shape), JsonMemberToText(p.name, source));
  }
}

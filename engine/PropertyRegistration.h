#pragma once
#include <functional>
#include <string>

#include "engine/BaseComponent.h"
#include "engine/PropertyManager.h"
#include "engine/PropertyText.h"

// Helpers for the per-class registration functions. The accessors reach the
// component through a checked cast, so a property list applied to a component
// of another class reads and writes nothing.
template <typename T>
void RegisterProperty(const std::string& key, int32_t type, const std::string& name,
                      std::function<std::string(T&)> get, std::function<void(T&, const std::string&)> set) {
  PropertyManager::Instance().Register(
      key, Property(
               type, name,
               [get](BaseComponent* c) {
                 T* self = dynamic_cast<T*>(c);
                 return self ? get(*self) : std::string();
               },
               [set](BaseComponent* c, const std::string& text) {
                 if (T* self = dynamic_cast<T*>(c)) set(*self, text);
               }));
}

// A field written and read with the converters of its own type.
template <typename T, typename V>
void RegisterFieldProperty(const std::string& key, const std::string& name, V T::*field) {
  RegisterProperty<T>(
      key, PropertyTypeOf<V>(), name, [field](T& self) { return ToString<V>(self.*field); },
      [field](T& self, const std::string& text) { self.*field = FromString<V>(text); });
}

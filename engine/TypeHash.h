#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>

// 32-bit FNV-1a over the readable type name ("class " + the unqualified class
// name). Components are filed and found by this key, so a lookup answers only
// the exact class.
uint32_t TypeHashOfName(const std::string& readableName);

// "class SpriteComponent" for SpriteComponent, whatever namespace it lives in.
std::string ReadableTypeName(const std::type_info& type);

// The key of a run-time type (for the exact class of an object: typeid(*p)).
uint32_t TypeHashOf(const std::type_info& type);

template <typename T>
uint32_t TypeHash() {
  static const uint32_t hash = TypeHashOf(typeid(T));
  return hash;
}

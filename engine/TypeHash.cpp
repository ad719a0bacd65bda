/*
 * Derives a 32-bit key from a type's readable name: demangle, strip outer qualifiers, prefix,
 * hash. Types that differ only in namespace share a key.
 */
#include "engine/TypeHash.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

uint32_t TypeHashOfName(const std::string& readableName) {
  // 32-bit FNV-1a: xor before multiply, with unsigned wrap-around.
  uint32_t hash = 2166136261u;
  for (const char c : readableName) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

namespace {
// Drops every namespace or enclosing-class prefix outside template arguments:
// "kb::detail::Foo<ns::Bar>" becomes "Foo<ns::Bar>".
std::string StripQualifiers(const std::string& name) {
  int depth = 0;
  size_t start = 0;
  // In a::B<c::D> the first :: sets start to 3; the second lies at depth 1 and is passed over.
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') ++depth;
    else if (c == '>' || c == ')') --depth;
    else if (depth == 0 && c == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}
}  // namespace

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  // name holds its own copy by now; free accepts null.
  std::free(demangled);
  return "class " + StripQualifiers(name);
}

uint32_t TypeHashOf(const std::type_info& type) {
  // Demangling allocates; the key of a type never changes, so keep it.
  static std::unordered_map<std::type_index, uint32_t> cache;
  const std::type_index key(type);
  const auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const uint32_t hash = TypeHashOfName(ReadableTypeName(type));
  cache.emplace(key, hash);
  return hash;
}

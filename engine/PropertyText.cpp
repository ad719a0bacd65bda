/*
 * Converts setting values between their C++ types, text and JSON. Numbers are read through string
 * streams: ReadOne takes one number, ReadScalar and ReadList build on it, and unreadable text
 * gives a default value rather than an error. On the way in, JsonMemberToText flattens a JSON
 * member into text that a setter can parse. On the way out, PropertyToJson parses a getter's text
 * again and picks the JSON kind from the property's type code.
 */
#include "engine/PropertyText.h"

#include <cmath>
#include <sstream>

#include "engine/JSONSerializer.h"

template <> std::string ToString<int>(const int& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

template <> std::string ToString<unsigned>(const unsigned& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

template <> std::string ToString<float>(const float& value) {
  std::ostringstream out;
  out << static_cast<double>(value);
  return out.str();
}

template <> std::string ToString<double>(const double& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

template <> std::string ToString<bool>(const bool& value) { return value ? "1" : "0"; }

template <> std::string ToString<std::string>(const std::string& value) { return value; }

// FromString<Vector2D> cannot read this form directly, as it stops at the bracket; PropertyToJson
// blanks the punctuation first.
template <> std::string ToString<Vector2D>(const Vector2D& value) {
  std::ostringstream out;
  out << "[" << static_cast<double>(value.x) << ", " << static_cast<double>(value.y) << "]";
  return out.str();
}

template <> std::string ToString<Vector3D>(const Vector3D& value) {
  std::ostringstream out;
  out << "[" << static_cast<double>(value.x) << ", " << static_cast<double>(value.y) << ", "
      << static_cast<double>(value.z) << "]";
  return out.str();
}

template <> std::string ToString<Matrix4>(const Matrix4& value) {
  std::ostringstream out;
  out << "[ ";
  for (int i = 0; i < 16; ++i) {
    if (i) out << ", ";
    out << static_cast<double>(value.m[i]);
  }
  out << " ]";
  return out.str();
}

template <> std::string ToString<std::vector<int>>(const std::vector<int>& value) {
  std::ostringstream out;
  for (const int v : value) out << v;
  return out.str();
}

template <> std::string ToString<std::vector<unsigned>>(const std::vector<unsigned>& value) {
  std::ostringstream out;
  for (const unsigned v : value) out << v;
  return out.str();
}

namespace {
// One number from the stream; false (and `out` untouched) when none can be read.
template <typename T>
bool ReadOne(std::istringstream& in, T& out) {
  // A failed extraction may still overwrite its target, so the number is read into a local and
  // `out` changes only on success.
  T value{};
  if (!(in >> value)) return false;
  out = value;
  return true;
}

template <typename T>
T ReadScalar(const std::string& text) {
  // Only the front of the text counts: "12 px" gives 12, "1.5" read as an int gives 1, and empty
  // or non-numeric text gives 0.
  std::istringstream in(text);
  T value{};
  ReadOne(in, value);
  return value;
}

template <typename T>
std::vector<T> ReadList(const std::string& text) {
  std::istringstream in(text);
  std::vector<T> list;
  // The list ends at the first thing that is not a number: "1 2 , 3" gives {1, 2}.
  T value{};
  while (ReadOne(in, value)) list.push_back(value);
  return list;
}
}  // namespace

template <> int FromString<int>(const std::string& text) { return ReadScalar<int>(text); }
template <> unsigned FromString<unsigned>(const std::string& text) { return ReadScalar<unsigned>(text); }
template <> float FromString<float>(const std::string& text) { return ReadScalar<float>(text); }
template <> double FromString<double>(const std::string& text) { return ReadScalar<double>(text); }

template <> bool FromString<bool>(const std::string& text) {
  std::istringstream in(text);
  int value = 0;
  // Only the number 1 is true: "2" and the word "true" both read as false.
  return ReadOne(in, value) && value == 1;
}

template <> std::string FromString<std::string>(const std::string& text) { return text; }

template <> Vector2D FromString<Vector2D>(const std::string& text) {
  std::istringstream in(text);
  Vector2D v;
  // y is tried only once x was read; a component that is not read keeps its default-constructed
  // value.
  if (ReadOne(in, v.x)) ReadOne(in, v.y);
  return v;
}

template <> Vector3D FromString<Vector3D>(const std::string& text) {
  std::istringstream in(text);
  Vector3D v;
  if (ReadOne(in, v.x) && ReadOne(in, v.y)) ReadOne(in, v.z);
  return v;
}

template <> Matrix4 FromString<Matrix4>(const std::string& text) {
  std::istringstream in(text);
  // Starts as the identity, so a short text replaces only the leading elements: "2" gives a matrix
  // that doubles x and leaves y and z alone.
  Matrix4 m;
  for (int i = 0; i < 16; ++i) {
    if (!ReadOne(in, m.m[i])) break;
  }
  return m;
}

template <> std::vector<int> FromString<std::vector<int>>(const std::string& text) {
  return ReadList<int>(text);
}

template <> std::vector<unsigned> FromString<std::vector<unsigned>>(const std::string& text) {
  return ReadList<unsigned>(text);
}

double StringToDouble(const std::string& text) { return ReadScalar<double>(text); }

std::string JsonNumberText(const rapidjson::Value& number) {
  std::ostringstream out;
  // The signed test comes first and also takes unsigned values that fit, so the next branch sees
  // only those above the signed 64-bit maximum.
  if (number.IsInt64()) {
    out << number.GetInt64();
  } else if (number.IsUint64()) {
    out << number.GetUint64();
  } else {
    const double v = JSONSerializer::NumberOf(number);
    // Integral doubles within the 64-bit range keep every digit; the six-digit
    // form would turn 1234567 into 1.23457e+06, which an int setter reads as 1.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18) {
      out << static_cast<long long>(v);
    } else {
      out << v;
    }
  }
  return out.str();
}

std::string JsonMemberToText(const std::string& key, const rapidjson::Value& object) {
  const rapidjson::Value& v = JSONSerializer::Member(object, key.c_str());
  if (v.IsArray()) {
    // [1, 2.5] becomes "1 2.5", the blank-separated form that the vector, matrix and list readers
    // take.
    std::string text;
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      if (i) text += ' ';
      text += JsonNumberText(v[i]);
    }
    return text;
  }
  if (v.IsBool()) return v.GetBool() ? "1" : "0";
  // Passing the length keeps a string that contains a null character whole.
  if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
  return JsonNumberText(v);
}

void JsonReadVector2(Vector2D& out, const std::string& key, const rapidjson::Value& object) {
  const rapidjson::Value& v = JSONSerializer::Member(object, key.c_str());
  // The index is checked before the element is read, so a member that is not an array gives (0, 0)
  // and a one-element array gives (x, 0). `out` is overwritten in every case.
  const auto element = [&v](rapidjson::SizeType i) {
    return (v.IsArray() && i < v.Size()) ? static_cast<float>(JSONSerializer::NumberOf(v[i])) : 0.0f;
  };
  out = Vector2D(element(0), element(1));
}

void JsonAddStringMember(rapidjson::Value& object, const std::string& key, const std::string& text,
                         rapidjson::Document::AllocatorType& allocator) {
  // Giving the allocator makes both values copy their characters, so the object does not depend on
  // `key` and `text` after the return.
  rapidjson::Value name(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), allocator);
  rapidjson::Value value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
  object.AddMember(name, value, allocator);
}

namespace {
// The getters of vectors and matrices write "[a, b]" display forms; the writer
// reads their numbers back without the brackets and commas.
std::string WithoutPunctuation(std::string text) {
  // Each mark becomes a blank instead of being removed, so neighbouring numbers stay apart: "[1,
  // 2]" turns into " 1  2 ", and the stream skips the extra blanks.
  for (char& c : text) {
    if (c == '[' || c == ']' || c == ',') c = ' ';
  }
  return text;
}
}  // namespace

void PropertyToJson(const Property& property, const std::string& text, rapidjson::Value& out,
                    rapidjson::Document::AllocatorType& allocator) {
  // Cleared first, so a type without a case below leaves null and not what `out` held before.
  out.SetNull();
  const auto pushAll = [&](const float* values, int count) {
    out.SetArray();
    for (int i = 0; i < count; ++i) out.PushBack(static_cast<double>(values[i]), allocator);
  };
  switch (property.type) {
    case PROPERTY_INT: out.SetInt(FromString<int>(text)); break;
    case PROPERTY_UNSIGNED: out.SetUint(FromString<unsigned>(text)); break;
    case PROPERTY_FLOAT: out.SetDouble(static_cast<double>(FromString<float>(text))); break;
    case PROPERTY_DOUBLE: out.SetDouble(StringToDouble(text)); break;
    case PROPERTY_BOOL: out.SetBool(FromString<bool>(text)); break;
    case PROPERTY_VECTOR2: {
      // With the bracket still in place the first read would fail and the vector would keep its
      // defaults.
      const Vector2D v = FromString<Vector2D>(WithoutPunctuation(text));
      const float values[2] = {v.x, v.y};
      pushAll(values, 2);
      break;
    }
    case PROPERTY_VECTOR3: {
      const Vector3D v = FromString<Vector3D>(WithoutPunctuation(text));
      const float values[3] = {v.x, v.y, v.z};
      pushAll(values, 3);
      break;
    }
    case PROPERTY_MATRIX4: pushAll(FromString<Matrix4>(WithoutPunctuation(text)).m, 16); break;
    default: break;  // strings and lists stay null
  }
}

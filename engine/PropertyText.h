#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Matrix4.h"
#include "engine/Property.h"
#include "engine/Vector2D.h"
#include "engine/Vector3D.h"

// Text forms of property values. Getter texts of vectors, matrices and lists
// are display forms; setters read blank-separated numbers.
template <typename T>
std::string ToString(const T& value);
template <typename T>
T FromString(const std::string& text);

template <> std::string ToString<int>(const int& value);
template <> std::string ToString<unsigned>(const unsigned& value);
template <> std::string ToString<float>(const float& value);
template <> std::string ToString<double>(const double& value);
template <> std::string ToString<bool>(const bool& value);
template <> std::string ToString<std::string>(const std::string& value);
template <> std::string ToString<Vector2D>(const Vector2D& value);
template <> std::string ToString<Vector3D>(const Vector3D& value);
template <> std::string ToString<Matrix4>(const Matrix4& value);
template <> std::string ToString<std::vector<int>>(const std::vector<int>& value);
template <> std::string ToString<std::vector<unsigned>>(const std::vector<unsigned>& value);

template <> int FromString<int>(const std::string& text);
template <> unsigned FromString<unsigned>(const std::string& text);
template <> float FromString<float>(const std::string& text);
template <> double FromString<double>(const std::string& text);
template <> bool FromString<bool>(const std::string& text);
template <> std::string FromString<std::string>(const std::string& text);
template <> Vector2D FromString<Vector2D>(const std::string& text);
template <> Vector3D FromString<Vector3D>(const std::string& text);
template <> Matrix4 FromString<Matrix4>(const std::string& text);
template <> std::vector<int> FromString<std::vector<int>>(const std::string& text);
template <> std::vector<unsigned> FromString<std::vector<unsigned>>(const std::string& text);

// The number at the front of the text (white space skipped); 0 when none.
double StringToDouble(const std::string& text);

// The text of a JSON number for a setter: an integral value as its exact
// integer digits (so 1234567 stays 1234567 for an int setter), any other in
// six significant digits.
std::string JsonNumberText(const rapidjson::Value& number);

// The text of one member by its JSON kind: arrays as blank-separated numbers,
// booleans as 1/0, strings unchanged, numbers as above; a missing member "0".
std::string JsonMemberToText(const std::string& key, const rapidjson::Value& object);

// x and y from elements 0 and 1 of the array member; missing elements read 0.
void JsonReadVector2(Vector2D& out, const std::string& key, const rapidjson::Value& object);

void JsonAddStringMember(rapidjson::Value& object, const std::string& key, const std::string& text,
                         rapidjson::Document::AllocatorType& allocator);

// The JSON form of a property's getter text, by its type code. Strings and
// lists stay null.
void PropertyToJson(const Property& property, const std::string& text, rapidjson::Value& out,
                    rapidjson::Document::AllocatorType& allocator);

#pragma once
#include <string>

#include <rapidjson/document.h>

#include "engine/ISerializer.h"
#include "engine/Matrix4.h"
#include "engine/Vector2D.h"
#include "engine/Vector3D.h"

// Reads one JSON file into a document (paths resolved inside the data folder)
// and writes documents back. Reads never assert: a missing member, or one of
// another kind than expected, reads as the default of its type.
class JSONSerializer : public ISerializer {
 public:
  JSONSerializer();
  ~JSONSerializer() override = default;

  bool Open(const std::string& path, const char* mode) override;
  // Parses text already in memory, as Open parses a file (not timed).
  bool OpenFromMemory(const std::string& text);
  void Reserved1(uint32_t) override {}
  void Reserved2(uint32_t) override {}
  void Reserved3(uint32_t) override {}
  void Reserved4(uint32_t) override {}
  void Reserved5(uint32_t) override {}
  void Reserved6(uint32_t) override {}
  bool IsGood() override;

  virtual void ReadInt(int& out, const std::string& name, const rapidjson::Value& obj);
  virtual void ReadFloat(float& out, const std::string& name, const rapidjson::Value& obj);
  virtual void ReadBool(bool& out, const std::string& name, const rapidjson::Value& obj);
  virtual void ReadVector2(Vector2D& out, const std::string& name, const rapidjson::Value& obj);
  virtual void ReadMatrix4(Matrix4& out, const std::string& name, const rapidjson::Value& obj);
  virtual void ReadString(std::string& out, const std::string& name, const rapidjson::Value& obj);
  virtual void ReadText(std::string& out, const std::string& name, const rapidjson::Value& obj);
  virtual void ReadVector3(Vector3D& out, const std::string& name, const rapidjson::Value& obj);

  // Adds the member to the root object and writes the document, indented by four.
  // Returns false when the root is not an object or the file cannot be written.
  bool Save(const std::string& name, rapidjson::Value& value, const std::string& path);

  // The first member of that name in file order, or a shared null value when
  // it is missing or `obj` is not an object.
  static const rapidjson::Value& Member(const rapidjson::Value& obj, const char* name);
  static bool Has(const rapidjson::Value& obj, const char* name);
  // A JSON number as a double whatever kind the parser stored it in; null and
  // non-numbers give 0.
  static double NumberOf(const rapidjson::Value& v);
  // Text of a value by its JSON kind: arrays as blank-separated numbers, booleans
  // as 1/0, strings unchanged, numbers in six significant digits.
  static std::string TextOf(const rapidjson::Value& v);

  // Parses `text` into `doc`: empty on success, else why not (doc is then
  // null). Text nested deeper than kMaxDepth is refused before parsing.
  static std::string Parse(rapidjson::Document& doc, const char* text, size_t size);
  // The deepest nesting of arrays and objects in the text, strings skipped.
  static size_t NestingDepth(const char* text, size_t size);
  static constexpr size_t kMaxDepth = 200;

  // The process-wide total of milliseconds spent in Open.
  static float& TotalIOTime();

  rapidjson::Document document;
};

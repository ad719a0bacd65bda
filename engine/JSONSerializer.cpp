/*
 * Reads a data file whole, measures how deeply its text nests, and only then lets RapidJSON build
 * the document. Open and OpenFromMemory share Parse, which leaves a null document on failure, so
 * the test for an object root covers parse errors too. The readers fetch through Member, which
 * answers a missing name with a shared null, and turn what they get into a value or a default.
 * Save adds to the document already held and writes all of it.
 */
#include "engine/JSONSerializer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/Global.h"
#include "engine/Logger.h"
#include "platform/Clock.h"
#include "platform/DataFile.h"
#include "platform/PathResolver.h"

namespace {
// One static null lets Member return a reference even when nothing was found. Looking a name up in
// that null gives the null again, so lookups can be chained without checks.
const rapidjson::Value& NullValue() {
  static const rapidjson::Value null;
  return null;
}
}  // namespace

float& JSONSerializer::TotalIOTime() {
  static float total = 0.0f;
  return total;
}

JSONSerializer::JSONSerializer() {
  // Once while the counter is listed (the list starts empty again on a reset).
  for (const ProfileCounter& counter : Global::profileCounters) {
    if (counter.value == &TotalIOTime()) return;
  }
  PublishProfileCounter("Total JSON I/O", &TotalIOTime());
}

// Counts brackets without parsing, so it also works on malformed text. For {"a":[1,"]"]} the depth
// goes to 1, then 2; the bracket inside the string is skipped, and the result is 2.
size_t JSONSerializer::NestingDepth(const char* text, size_t size) {
  size_t depth = 0;
  size_t deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (inString) {
      // Steps over the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is ignored; the unsigned count would wrap round
      // otherwise.
      --depth;
    }
  }
  return deepest;
}

std::string JSONSerializer::Parse(rapidjson::Document& doc, const char* text, size_t size) {
  // The parser and every reader walking the document recurse per level, so a
  // file nested without end would overflow the stack: refuse it unread.
  if (NestingDepth(text, size) > kMaxDepth) {
    doc.SetNull();
    return "nested deeper than " + std::to_string(kMaxDepth) + " levels";
  }
  doc.Parse<rapidjson::kParseIterativeFlag>(text, size);
  if (!doc.HasParseError()) return std::string();
  const std::string why = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at byte " +
                          std::to_string(doc.GetErrorOffset());
  doc.SetNull();
  return why;
}

bool JSONSerializer::Open(const std::string& path, const char* mode) {
  const int64_t start = PerfCounter();
  const auto resolved = PathResolver::Instance().Resolve(path);
  if (!resolved) return false;
  (void)mode;  // always read as bytes
  std::string text, reason;
  if (!DataFile::ReadAll(*resolved, DataFile::kMaxJsonBytes, text, reason)) {
    KB_LOG(LOG_ERROR, "JSON file \"" << path << "\" " << reason);
    document.SetNull();
    return false;
  }
  const std::string why = Parse(document, text.data(), text.size());
  if (!why.empty()) KB_LOG(LOG_ERROR, "JSON file \"" << path << "\" is malformed: " << why);
  const int64_t end = PerfCounter();
  // Ticks times 1000 over ticks per second gives milliseconds: 50,000 ticks at 10,000,000 per
  // second add 5.
  const float freq = Global::timerFrequency > 0.0f ? Global::timerFrequency : static_cast<float>(PerfFrequency());
  TotalIOTime() += static_cast<float>(end - start) * 1000.0f / freq;
  // Well-formed JSON with an array or a plain value at the root also counts as a failure.
  return document.IsObject();
}

bool JSONSerializer::OpenFromMemory(const std::string& text) {
  Parse(document, text.data(), text.size());
  return document.IsObject();
}

bool JSONSerializer::IsGood() { return document.IsObject(); }

const rapidjson::Value& JSONSerializer::Member(const rapidjson::Value& obj, const char* name) {
  if (!obj.IsObject()) return NullValue();
  const auto it = obj.FindMember(name);
  return it == obj.MemberEnd() ? NullValue() : it->value;
}

bool JSONSerializer::Has(const rapidjson::Value& obj, const char* name) {
  return obj.IsObject() && obj.FindMember(name) != obj.MemberEnd();
}

double JSONSerializer::NumberOf(const rapidjson::Value& v) {
  if (!v.IsNumber()) return 0.0;
  if (v.IsDouble()) return v.GetDouble();
  if (v.IsInt()) return v.GetInt();
  if (v.IsUint()) return v.GetUint();
  if (v.IsInt64()) return static_cast<double>(v.GetInt64());
  // Only integers too large for int64 get here, so the unsigned getter fits.
  return static_cast<double>(v.GetUint64());
}

// Each array element goes through NumberOf, so [1, 0.5, "x"] becomes "1 0.5 0". Null and objects
// end in the last branch and give "0", which is also what ReadText returns for a missing member.
std::string JSONSerializer::TextOf(const rapidjson::Value& v) {
  std::ostringstream out;
  if (v.IsArray()) {
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      if (i) out << ' ';
      out << NumberOf(v[i]);
    }
  } else if (v.IsBool()) {
    out << (v.GetBool() ? "1" : "0");
  } else if (v.IsString()) {
    out << v.GetString();
  } else {
    out << NumberOf(v);
  }
  return out.str();
}

void JSONSerializer::ReadInt(int& out, const std::string& name, const rapidjson::Value& obj) {
  const rapidjson::Value& v = Member(obj, name.c_str());
  if (v.IsInt() || !v.IsNumber()) {
    out = v.IsInt() ? v.GetInt() : 0;
    return;
  }
  // Converting a number outside int's range is undefined; such a value is as unusable as a missing one.
  const double number = NumberOf(v);
  // Both bounds are exclusive and one beyond int's limits, because the cast drops the fraction:
  // 2147483647.5 still gives 2147483647. The negated test also sends NaN to 0.
  if (!(number > static_cast<double>(INT_MIN) - 1.0 && number < static_cast<double>(INT_MAX) + 1.0)) {
    KB_LOG(LOG_WARNING, "\"" << name << "\" (" << number << ") is out of the range of a whole number; 0 is used");
    out = 0;
    return;
  }
  out = static_cast<int>(number);
}

void JSONSerializer::ReadFloat(float& out, const std::string& name, const rapidjson::Value& obj) {
  out = static_cast<float>(NumberOf(Member(obj, name.c_str())));
}

void JSONSerializer::ReadBool(bool& out, const std::string& name, const rapidjson::Value& obj) {
  const rapidjson::Value& v = Member(obj, name.c_str());
  // Only a JSON true counts; the number 1 or the string "true" reads as false.
  out = v.IsTrue();
}

namespace {
// Elements past the end read as 0, so [3] read as a Vector2D gives (3, 0), and a missing matrix
// gives sixteen zeros rather than the identity.
float ArrayElement(const rapidjson::Value& arr, rapidjson::SizeType i) {
  if (!arr.IsArray() || i >= arr.Size()) return 0.0f;
  return static_cast<float>(JSONSerializer::NumberOf(arr[i]));
}
}  // namespace

void JSONSerializer::ReadVector2(Vector2D& out, const std::string& name, const rapidjson::Value& obj) {
  const rapidjson::Value& v = Member(obj, name.c_str());
  out = Vector2D(ArrayElement(v, 0), ArrayElement(v, 1));
}

void JSONSerializer::ReadVector3(Vector3D& out, const std::string& name, const rapidjson::Value& obj) {
  const rapidjson::Value& v = Member(obj, name.c_str());
  out = Vector3D(ArrayElement(v, 0), ArrayElement(v, 1), ArrayElement(v, 2));
}

void JSONSerializer::ReadMatrix4(Matrix4& out, const std::string& name, const rapidjson::Value& obj) {
  const rapidjson::Value& v = Member(obj, name.c_str());
  for (rapidjson::SizeType i = 0; i < 16; ++i) out.m[i] = ArrayElement(v, i);
}

void JSONSerializer::ReadString(std::string& out, const std::string& name, const rapidjson::Value& obj) {
  const rapidjson::Value& v = Member(obj, name.c_str());
  out = v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string();
}

void JSONSerializer::ReadText(std::string& out, const std::string& name, const rapidjson::Value& obj) {
  out = TextOf(Member(obj, name.c_str()));
}

// AddMember moves `value` into the document and leaves the caller's copy null. The member stays in
// the document even when the write fails afterwards.
bool JSONSerializer::Save(const std::string& name, rapidjson::Value& value, const std::string& path) {
  if (!document.IsObject()) return false;
  // The key is copied into the document's allocator, since the member outlives `name`.
  rapidjson::Value key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), document.GetAllocator());
  document.AddMember(key, value, document.GetAllocator());
  const auto resolved = PathResolver::Instance().ResolveForWrite(path);
  if (!resolved) return false;
  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
  writer.SetIndent(' ', 4);
  document.Accept(writer);
  std::string reason;
  if (DataFile::WriteReplacing(*resolved, std::string(text.GetString(), text.GetSize()), reason)) return true;
  KB_LOG(LOG_ERROR, "JSON file \"" << path << "\" " << reason);
  return false;
}

/*
 * Checks which JSON roots the serializer accepts, what its typed readers store for absent or
 * unsuitable members, how its I/O time is counted and what saving writes. Tests that use files
 * point the data root at a temporary folder and pass bare file names; the typed reads parse text
 * from memory. Readers overwrite their target in the failing cases too, so variables are reused
 * from read to read to show that old values go.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Global.h"
#include "engine/JSONSerializer.h"
#include "platform/PathResolver.h"
#include "tests/support/TestPaths.h"

namespace {
// Returns the caller's own object so that .document can be chained; the caller has to keep it
// alive while it uses the document.
JSONSerializer& Parsed(JSONSerializer& js, const char* text) {
  js.OpenFromMemory(text);
  return js;
}
}  // namespace

TEST(JSONSerializer, IsGoodOnlyForObjectRoots) {
  TempDir dir;
  PathResolver::Instance().SetDataRoot(dir.Path());
  dir.Write("array.json", "[]");
  dir.Write("broken.json", "{\"a\": ");
  dir.Write("good.json", "{\"a\": 1}");

  JSONSerializer fresh;
  EXPECT_FALSE(fresh.IsGood());
  const struct {
    const char* file;
    bool good;
  } cases[] = {{"array.json", false}, {"broken.json", false}, {"good.json", true}, {"missing.json", false}};
  for (const auto& c : cases) {
    JSONSerializer js;
    EXPECT_EQ(js.Open(c.file, "rb"), c.good) << c.file;
    EXPECT_EQ(js.IsGood(), c.good) << c.file;
  }
}

TEST(JSONSerializer, OneSharedIOCounterAndMissingFilesAddNoTime) {
  for (int i = 0; i < 5; ++i) JSONSerializer js;
  int counters = 0;
  for (const ProfileCounter& c : Global::profileCounters) counters += c.name == "Total JSON I/O";
  EXPECT_EQ(counters, 1);

  const float before = JSONSerializer::TotalIOTime();
  JSONSerializer js;
  EXPECT_FALSE(js.Open("no/such/file.json", "rb"));
  // Compared exactly, since a failed open must add nothing at all.
  EXPECT_EQ(JSONSerializer::TotalIOTime(), before);
}

TEST(JSONSerializer, TypedReadsWithMissingAndWrongKinds) {
  JSONSerializer js;
  const auto& root = Parsed(js, R"({"i": 7, "f": 3, "big": 1234567, "b": true, "one": 1, "s": "txt",
      "v2": [1.5, -2], "v3": [1, 2, 3], "short": [9], "m": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15],
      "arr": [1, 2.5, 3], "empty": [], "obj": {"x": 1}, "dup": 1, "dup": 2})").document;

  // Starts at a value the text does not contain, so a read that stored nothing would show.
  int i = -1;
  js.ReadInt(i, "i", root);
  EXPECT_EQ(i, 7);
  js.ReadInt(i, "missing", root);
  EXPECT_EQ(i, 0);
  js.ReadInt(i, "s", root);
  EXPECT_EQ(i, 0);
  js.ReadInt(i, "dup", root);
  EXPECT_EQ(i, 1) << "the first member of a name wins";

  float f = -1;
  js.ReadFloat(f, "f", root);
  EXPECT_FLOAT_EQ(f, 3.0f);
  js.ReadFloat(f, "missing", root);
  EXPECT_FLOAT_EQ(f, 0.0f);
  js.ReadFloat(f, "obj", root);
  EXPECT_FLOAT_EQ(f, 0.0f);

  bool b = false;
  js.ReadBool(b, "b", root);
  EXPECT_TRUE(b);
  // b is still true from the read before, so false here proves that the number 1 overwrote it.
  js.ReadBool(b, "one", root);
  EXPECT_FALSE(b) << "only the literal true reads as true";
  js.ReadBool(b, "missing", root);
  EXPECT_FALSE(b);

  std::string s = "x";
  js.ReadString(s, "s", root);
  EXPECT_EQ(s, "txt");
  js.ReadString(s, "i", root);
  EXPECT_EQ(s, "");

  Vector2D v2;
  js.ReadVector2(v2, "v2", root);
  EXPECT_EQ(v2, Vector2D(1.5f, -2.0f));
  // A missing element reads as 0: [9] becomes (9, 0).
  js.ReadVector2(v2, "short", root);
  EXPECT_EQ(v2, Vector2D(9.0f, 0.0f));
  js.ReadVector2(v2, "missing", root);
  EXPECT_EQ(v2, Vector2D());
  Vector3D v3;
  js.ReadVector3(v3, "v3", root);
  EXPECT_EQ(v3, Vector3D(1, 2, 3));

  Matrix4 m;
  js.ReadMatrix4(m, "m", root);
  // The sixteen numbers fill the matrix row by row, so the fourth one, 3, ends the first row.
  EXPECT_FLOAT_EQ(m.At(0, 3), 3.0f);
  EXPECT_FLOAT_EQ(m[15], 15.0f);

  // Numbers keep six significant digits, so 1234567 becomes 1.23457e+06. An empty list gives no
  // text, while a missing member gives "0".
  const struct {
    const char* member;
    const char* text;
  } texts[] = {{"arr", "1 2.5 3"}, {"empty", ""}, {"b", "1"}, {"missing", "0"},
               {"s", "txt"},       {"big", "1.23457e+06"}, {"f", "3"}};
  for (const auto& t : texts) {
    std::string out;
    js.ReadText(out, t.member, root);
    EXPECT_EQ(out, t.text) << t.member;
  }
  std::string out;
  js.ReadInt(i, "x", root["s"]);  // not an object: reads as missing
  EXPECT_EQ(i, 0);
  js.ReadText(out, "x", root["obj"]);
  EXPECT_EQ(out, "1");
}

TEST(JSONSerializer, SaveAppendsAndIndentsByFour) {
  TempDir dir;
  PathResolver::Instance().SetDataRoot(dir.Path());
  JSONSerializer js;
  // Save needs an object root; the last check below shows it failing without one.
  js.document.SetObject();
  rapidjson::Value name("Level 1 Save");
  js.Save("Name", name, "save.json");
  EXPECT_TRUE(name.IsNull()) << "the value moves into the document";
  rapidjson::Value obj(rapidjson::kObjectType);
  // The value moves into js.document, so its members have to come from that document's allocator.
  obj.AddMember("x", 1, js.document.GetAllocator());
  EXPECT_TRUE(js.Save("Name", obj, "save.json"));

  std::ifstream in(dir.File("save.json"));
  std::stringstream text;
  text << in.rdbuf();
  // The second save adds another "Name" and leaves the first in place.
  EXPECT_EQ(text.str(), "{\n    \"Name\": \"Level 1 Save\",\n    \"Name\": {\n        \"x\": 1\n    }\n}");

  JSONSerializer notObject;
  rapidjson::Value v(3);
  EXPECT_FALSE(notObject.Save("a", v, "other.json"));
}

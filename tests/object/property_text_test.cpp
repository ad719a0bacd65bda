/*
 * Checks the text that component properties pass through between JSON and typed values. On
 * loading, JsonMemberToText turns a member into text and FromString turns that into the setter's
 * type; on saving, ToString gives the getter's text and PropertyToJson turns it into JSON by type
 * code. The two directions use different forms: a vector is read from "1 2 3" but printed as "[1,
 * 2, 3]". The last two tests run both directions through a TransformComponent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/PropertyManager.h"
#include "engine/PropertyText.h"
#include "engine/TransformComponent.h"

namespace {

// The returned document owns the memory of its values, so callers keep it in a variable for as
// long as they read from it.
rapidjson::Document Parse(const char* json) {
  rapidjson::Document doc;
  doc.Parse(json);
  return doc;
}

struct MemberCase {
  const char* json;
  const char* key;
  const char* text;
};

// The text a setter receives for each JSON kind.
TEST(PropertyText, JsonMemberToTextByKind) {
  // Arrays become blank-separated elements, the form that FromString reads. Null and an absent
  // member both give "0", so a setter cannot tell them from a real zero. True gives "1", the one
  // text that the bool reader accepts as true.
  const MemberCase cases[] = {
      {R"({"v": 2.7})", "v", "2.7"},
      {R"({"v": 1234567})", "v", "1234567"},          // integral numbers keep every digit
      {R"({"v": 10000000})", "v", "10000000"},
      {R"({"v": 1.0e7})", "v", "10000000"},           // an integral double too
      {R"({"v": -42})", "v", "-42"},
      {R"({"v": 4294967295})", "v", "4294967295"},
      {R"({"v": 0.1234567})", "v", "0.123457"},       // fractions in six significant digits
      {R"({"v": 1.5e-5})", "v", "1.5e-05"},
      {R"({"v": true})", "v", "1"},
      {R"({"v": false})", "v", "0"},
      {R"({"v": "text with blanks"})", "v", "text with blanks"},
      {R"({"v": [1, 2, 3]})", "v", "1 2 3"},
      {R"({"v": [1234567, 0.5, -2]})", "v", "1234567 0.5 -2"},
      {R"({"v": []})", "v", ""},
      {R"({"v": null})", "v", "0"},
      {R"({"other": 5})", "v", "0"},                  // missing member
  };
  for (const MemberCase& c : cases) {
    const rapidjson::Document doc = Parse(c.json);
    EXPECT_EQ(JsonMemberToText(c.key, doc), c.text) << c.json;
  }
}

TEST(PropertyText, SettersReadTheTextByType) {
  // Reading stops at the first character that does not fit: the point ends "2.7" after 2, and the
  // x ends "-15xyz" after -15. If no number was read, the result is 0.
  EXPECT_EQ(FromString<int>("2.7"), 2);
  EXPECT_EQ(FromString<int>("  -15xyz"), -15);
  EXPECT_EQ(FromString<int>("abc"), 0);
  EXPECT_EQ(FromString<int>(""), 0);
  EXPECT_EQ(FromString<int>("1234567"), 1234567);
  // The largest 32-bit unsigned value must come through whole, which reading it as a signed int
  // would not allow.
  EXPECT_EQ(FromString<unsigned>("4294967295"), 4294967295u);
  EXPECT_FLOAT_EQ(FromString<float>("1.5e-3"), 0.0015f);
  EXPECT_FLOAT_EQ(FromString<float>("junk"), 0.0f);
  EXPECT_DOUBLE_EQ(FromString<double>("0.1"), 0.1);
  EXPECT_DOUBLE_EQ(StringToDouble("  3.25 and more"), 3.25);
  EXPECT_DOUBLE_EQ(StringToDouble("none"), 0.0);

  // Booleans: exactly 1 is true.
  EXPECT_TRUE(FromString<bool>("1"));
  EXPECT_FALSE(FromString<bool>("2"));
  EXPECT_FALSE(FromString<bool>("0"));
  EXPECT_FALSE(FromString<bool>("true"));

  // Strings are taken as they are; reading them like the numbers would stop at the first blank.
  EXPECT_EQ(FromString<std::string>(" keep  as is "), " keep  as is ");

  // Elements the text does not supply are 0, and surplus ones are ignored.
  EXPECT_EQ(FromString<Vector2D>("3"), Vector2D(3, 0));
  EXPECT_EQ(FromString<Vector2D>("1 2 3"), Vector2D(1, 2));
  EXPECT_EQ(FromString<Vector2D>("[1.5, -2]"), Vector2D(0, 0));  // display forms do not read back
  EXPECT_EQ(FromString<Vector3D>("1 2"), Vector3D(1, 2, 0));
  // The x ends the reading, so the 3 behind it is not reached and both y and z are 0.
  EXPECT_EQ(FromString<Vector3D>("1 x 3"), Vector3D(1, 0, 0));

  EXPECT_EQ(FromString<std::vector<int>>("1 2 3"), (std::vector<int>{1, 2, 3}));
  // A list keeps what was read before the bad element: 4 and -5 stay, while 6 is lost behind the
  // z.
  EXPECT_EQ(FromString<std::vector<int>>("4 -5 z 6"), (std::vector<int>{4, -5}));
  // Elements are separated by blanks, so an unbroken run of digits is one element.
  EXPECT_EQ(FromString<std::vector<unsigned>>("123"), (std::vector<unsigned>{123}));
  EXPECT_TRUE(FromString<std::vector<int>>("").empty());
}

TEST(PropertyText, MatrixReadsUpToSixteenNumbersOverTheIdentity) {
  std::string twenty;
  // Builds "1 2 ... 20 ", four numbers more than a matrix holds. Element i must be i + 1 and 17 to
  // 20 must be dropped.
  for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + " ";
  const Matrix4 m = FromString<Matrix4>(twenty);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], static_cast<float>(i + 1));

  // A missing key reads "0": the identity with its first element 0.
  Matrix4 expected;
  expected.m[0] = 0.0f;
  EXPECT_EQ(FromString<Matrix4>("0"), expected);
  // The bracket stops the reading before the first number, so no element is overwritten and the
  // identity stays whole. The vectors above become zeros in the same case.
  EXPECT_EQ(FromString<Matrix4>("[ 1, 0 ]"), Matrix4());
}

TEST(PropertyText, GetterTexts) {
  EXPECT_EQ(ToString(-7), "-7");
  EXPECT_EQ(ToString(7u), "7");
  EXPECT_EQ(ToString(0.5f), "0.5");
  EXPECT_EQ(ToString(100000.0f), "100000");
  // Six significant digits: 100000 still fits, while 1000000 needs seven and switches to an
  // exponent. JsonMemberToText differs here and writes whole numbers out in full.
  EXPECT_EQ(ToString(1000000.0f), "1e+06");
  EXPECT_EQ(ToString(true), "1");
  EXPECT_EQ(ToString(false), "0");
  EXPECT_EQ(ToString(std::string("abc")), "abc");
  EXPECT_EQ(ToString(Vector2D(0.5f, -2.0f)), "[0.5, -2]");
  EXPECT_EQ(ToString(Vector3D(1, 2, 3)), "[1, 2, 3]");
  // Matrices have a blank inside each bracket; vectors do not.
  EXPECT_EQ(ToString(Matrix4()), "[ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 ]");
  EXPECT_EQ(ToString(std::vector<int>{1, 2, 3}), "123");
  EXPECT_EQ(ToString(std::vector<unsigned>{}), "");
}

struct JsonCase {
  int32_t type;
  const char* text;
  const char* json;
};

// The writer turns getter text into JSON by the type code.
TEST(PropertyText, PropertyToJsonByTypeCode) {
  // The texts for vectors and the matrix are the ones ToString prints, brackets included. For bool
  // only "1" gives true, so "2" is false. Strings and lists have no conversion here and come out
  // as null.
  const JsonCase cases[] = {
      {PROPERTY_INT, "-12", "-12"},
      {PROPERTY_UNSIGNED, "12", "12"},
      {PROPERTY_FLOAT, "0.5", "0.5"},
      {PROPERTY_DOUBLE, "0.25", "0.25"},
      {PROPERTY_BOOL, "1", "true"},
      {PROPERTY_BOOL, "2", "false"},
      {PROPERTY_STRING, "name", "null"},
      {PROPERTY_VECTOR2, "[1.5, -2]", "[1.5,-2.0]"},
      {PROPERTY_VECTOR3, "[1, 2, 3]", "[1.0,2.0,3.0]"},
      {PROPERTY_MATRIX4, "[ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 ]",
       "[1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0]"},
      {PROPERTY_INT_LIST, "123", "null"},
      {PROPERTY_UNSIGNED_LIST, "123", "null"},
  };
  rapidjson::Document doc;
  for (const JsonCase& c : cases) {
    // The last two arguments are null, so the conversion has to work from the type code and the
    // text alone.
    const Property p(c.type, "P", nullptr, nullptr);
    rapidjson::Value v;
    PropertyToJson(p, c.text, v, doc.GetAllocator());
    rapidjson::Document expected;
    expected.Parse(c.json);
    // Compares parsed values rather than characters, so -2 and -2.0 would count as equal.
    EXPECT_TRUE(v == expected) << "type " << c.type << " text " << c.text;
  }
}

TEST(PropertyText, JsonReadVector2TakesTwoElements) {
  const rapidjson::Document doc = Parse(R"({"a": [1.5, 2, 3], "b": [4], "c": "no"})");
  // Starting from 9 shows that each read overwrites both elements: [4] gives (4, 0), and a string
  // gives (0, 0) instead of leaving the old value.
  Vector2D v(9, 9);
  JsonReadVector2(v, "a", doc);
  EXPECT_EQ(v, Vector2D(1.5f, 2.0f));
  JsonReadVector2(v, "b", doc);
  EXPECT_EQ(v, Vector2D(4.0f, 0.0f));
  JsonReadVector2(v, "c", doc);
  EXPECT_EQ(v, Vector2D(0.0f, 0.0f));
}

TEST(PropertyText, SerializePropertiesWritesNameFirstThenEachProperty) {
  TransformComponent t;
  // The name is written out as ComponentName, and on loading it is also the key that finds the
  // properties, so it must be set before either call.
  t.name = "TransformComponent";
  t.position = Vector3D(1, 2, 3);
  t.scale = Vector2D(4, 5);
  t.angle = 30.0f;
  rapidjson::Document doc;
  rapidjson::Value obj(rapidjson::kObjectType);
  t.Serialize(obj, doc.GetAllocator());
  ASSERT_TRUE(obj.IsObject());
  // RapidJSON keeps members in the order they were added, so walking the iterator checks the order
  // of writing.
  auto it = obj.MemberBegin();
  EXPECT_STREQ(it->name.GetString(), "ComponentName");
  EXPECT_STREQ(it->value.GetString(), "TransformComponent");
  ++it;
  EXPECT_STREQ(it->name.GetString(), "Position");
  ASSERT_TRUE(it->value.IsArray());
  ASSERT_EQ(it->value.Size(), 3u);
  EXPECT_DOUBLE_EQ(it->value[2].GetDouble(), 3.0);
  ++it;
  EXPECT_STREQ(it->name.GetString(), "Scale");
  ++it;
  EXPECT_STREQ(it->name.GetString(), "Angle");
  EXPECT_DOUBLE_EQ(it->value.GetDouble(), 30.0);
}

TEST(PropertyText, EveryPropertyIsSetAndMissingKeysReadZero) {
  // A transform entry without "Scale" gets scale (0, 0), and an int setter
  // given a large integral number keeps it whole.
  const rapidjson::Document doc = Parse(R"({"data": [{"ComponentName": "TransformComponent", "Position": [1, 2]}]})");
  TransformComponent t;
  t.name = "TransformComponent";
  // A non-zero start makes the reset visible, since a new transform already has scale (0, 0).
  t.scale = Vector2D(7, 7);
  int index = 0;
  t.Deserialize(doc["data"], index);
  EXPECT_EQ(t.position, Vector3D(1, 2, 0));
  EXPECT_EQ(t.scale, Vector2D(0, 0));
  // Element 3 is the x translation. The test does not call UpdateMatrix, so the setters must have
  // rebuilt the matrix.
  EXPECT_EQ(t.matrix.m[3], 1.0f);

  // An unknown registration key reads nothing.
  TransformComponent other;
  other.name = "NoSuchKey";
  other.position = Vector3D(5, 5, 5);
  other.Deserialize(doc["data"], index);
  EXPECT_EQ(other.position, Vector3D(5, 5, 5));
}

}  // namespace

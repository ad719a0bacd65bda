// The shipped balance between the heroine's hit points and what each kind of
// enemy takes from her: every kind matters (a handful of its hits kill her),
// none kills her outright, and a heal is worth a few hits.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

rapidjson::Document Prefab(const std::string& name) {
  std::ifstream in(std::string(KIRIBANE_SOURCE_DIR) + "/game/prefab/" + name + ".json");
  std::stringstream ss;
  ss << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(ss.str().c_str());
  return doc;
}

// The int field of the prefab's first component of that name; -1 if none.
int Field(const std::string& prefab, const std::string& component, const std::string& field) {
  const rapidjson::Document doc = Prefab(prefab);
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("data")) return -1;
  for (const auto& c : doc["data"].GetArray()) {
    if (c.HasMember("ComponentName") && component == c["ComponentName"].GetString() && c.HasMember(field.c_str()))
      return c[field.c_str()].GetInt();
  }
  return -1;
}

struct Hit {
  const char* what;
  int damage;  // one hit (or one contact with a fire: all its burns)
};

TEST(ShippedBalance, EveryEnemyKindMattersAndNoneKillsAtOnce) {
  const int hp = Field("player", "BaseStatComponent", "Hitpoint");
  ASSERT_GT(hp, 0);
  const auto stat = [](const char* prefab) { return Field(prefab, "BaseStatComponent", "Damage"); };
  const Hit hits[] = {
      {"river imp's strike", stat("kappa_melee")},
      {"helmeted imp's strike", stat("kappa_helmet")},
      {"shield imp's charge", stat("kappa_shield")},
      {"fire bird's contact", stat("onmoraki")},
      {"flaming wheel's charge", stat("wanyudo")},
      {"gate guardian's strike", stat("zuijin")},
      // The code deals these itself: spears, arrows and fireballs 1, the
      // boss's and the shore's tentacles 1, the boss's orbs 2.
      {"spear, arrow or fireball", 1},
      {"tentacle", 1},
      {"boss orb", 2},
      {"fire (all its burns)",
       Field("fire", "FireBehaviour", "Damage") * Field("fire", "FireBehaviour", "Ticks")},
      {"lantern blast", Field("paper_lantern", "ObjectExplodeBehaviour", "Damage")},
  };
  for (const Hit& h : hits) {
    ASSERT_GT(h.damage, 0) << h.what;
    const int toKill = (hp + h.damage - 1) / h.damage;
    EXPECT_LE(toKill, 12) << h.what << ": " << toKill << " hits kill her, too many for it to matter";
    EXPECT_GE(toKill, 3) << h.what << ": " << toKill << " hits kill her";
  }
  const int heal = Field("health_orb", "ObjectPickUpBehaviour", "HealHP");
  EXPECT_GE(heal * 5, hp) << "a health orb heals " << heal << " of " << hp;
  EXPECT_LE(heal * 2, hp) << "a health orb heals " << heal << " of " << hp;
}

}  // namespace

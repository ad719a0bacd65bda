/*
 * Checks the game's JSON data and media files against what the code expects of them. Fixed lists
 * and a walk over the prefab folder supply the paths, and the tests then either inspect the raw
 * JSON or load the files through the real factories. Raw checks cover file names, registered
 * properties, tags, sprite counts and animations, while the loading test searches the debug output
 * and stderr for signs of trouble. The fixture prepares the level data, points the data folder at
 * the game and collects the debug lines that the loading test reads.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/LevelFactory.h"
#include "engine/PropertyManager.h"
#include "platform/PathResolver.h"
#include "platform/SystemDialogs.h"
#include "tests/levels/LevelTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

// The macro has to expand to a string literal, because it is joined to "/game" by literal
// concatenation.
const std::string kGame = KIRIBANE_SOURCE_DIR "/game";

// Prefab, level and screen files that the engine, the game flow, the player,
// the enemies and the menus open by name.
const char* const kNamedFiles[] = {
    "prefab/level_splash.json", "prefab/levelmenu.json", "prefab/PauseMenu.json", "prefab/level1_1.json",
    "prefab/level1_2.json", "prefab/level2_1.json", "prefab/level2_2.json", "prefab/level2_3.json",
    "prefab/level_boss.json", "prefab/player.json", "prefab/player_cursor.json", "prefab/player_revive.json",
    "prefab/player_sigh.json", "prefab/player_focus.json", "prefab/player_damage_effect.json",
    "prefab/player_ambush.json", "Prefab/red_overlay.json", "Prefab/black_overlay.json",
    "prefab/focus_mode_effect.json", "prefab/ulti_overlay.json", "prefab/ulti_flash_effect.json",
    "prefab/ulti_yorine_throw.json", "prefab/ulti_yorine_idle.json", "prefab/ulti_rureridi_catch.json",
    "prefab/ulti_rureridi_idle.json", "prefab/ulti_rureridi_end.json", "Prefab/rureridi_flash.json",
    "Prefab/ulti_orb.json", "Prefab/block_effect.json", "Prefab/slash_effect.json", "prefab/enemy_damage_effect.json",
    "prefab/enemy_death_effect.json", "prefab/stun_effect.json", "prefab/splash_effect.json", "prefab/soul_orb.json",
    "Prefab/flying_orb.json", "Prefab/fire.json", "Prefab/fireball.json", "Prefab/spear.json", "Prefab/arrow.json",
    "prefab/moving_platform_front.json", "prefab/moving_platform_back.json", "Prefab/tut_sign/tut_sign_image.json",
    "prefab/onmoraki.json", "prefab/tentacle_a.json", "prefab/tentacle_b.json", "prefab/tentacle_mini.json",
    "prefab/water_ps.json", "prefab/hud_boss.json", "prefab/sea_waves_a.json", "prefab/sea_waves_b.json",
    "prefab/sea_waves_c.json", "prefab/sea_waves_d.json", "prefab/akkorokamui_launch.json",
    "prefab/akkorokamui_aim.json", "prefab/akkorokamui_orb.json", "prefab/ambush_smoke.json",
    "prefab/ambush_barrier_left.json", "prefab/ambush_barrier_right.json", "prefab/BlackRect.json",
    "prefab/hud.json", "prefab/GameOverSplash.json", "prefab/PauseButtonRestart.json",
    "prefab/PauseButtonMainMenu.json", "Prefab/pause_cursor.json", "prefab/killedScore.json",
    "prefab/soulScore.json", "prefab/timeScore.json", "prefab/scoreHeader.json", "prefab/ContinueButton.json",
    "prefab/DoorLeft.json", "prefab/DoorRight.json", "prefab/ScoreBGImage.json", "prefab/ScoreBGImageInverse.json",
    "Prefab/EndingScreen.json", "Prefab/creditsbackground.json", "Prefab/htpbackground.json",
    "Prefab/button_arrow_left.json", "Prefab/button_arrow_right.json", "Prefab/buttontogglesound.json",
    "Prefab/buttontogglefs.json", "Prefab/togglesound.json", "Prefab/togglefs.json",
    "Prefab/optionsbackground.json", "Setting.json", "ARIAL.TTF", "CHOWFUN.TTF",
};

// Sounds played by name, with the numbered variants the code picks at random.
const char* const kNamedSounds[] = {
    "YORINEGRUNT_01", "YORINEGRUNT_02", "YORINERUNDIRT_01", "YORINERUNDIRT_02", "YORINERUNDIRT_03",
    "YORINEHURT01", "YORINEHURT02", "YORINEHURT03", "BLADESWING_01", "BLADESWING_02", "BLADESWING_03",
    "SLASH_01", "SLASH_02", "SLASH_03", "DOORSLIDECLOSE", "DOORSHUT", "DOORSLIDEOPEN", "CHECKPOINT",
    "AMBUSH", "GUIAMBUSH", "RURERIDIAPPEAR", "RURERIDIDISAPPEAR", "SLASHBLOCK", "SCORESCROLL", "SCORESTOP",
    "SCORESHAKE", "FOREST", "SEASIDE", "OCEANWAVES", "TENTACLEONBARRICADE", "Hover", "Enter", "Back",
    "YORINEJUMP", "YORINEFALL", "YORINEDASH", "YORINEDEATH", "YORINEDEATHLANDING", "GAMEOVER", "HEALTHPICKUP",
    "SLASHSIGH", "SLASHULTIBEGIN", "FOCUSMODESTART", "FOCUSEXIT", "FOCUSBLADESHING", "UISWORDSHEATH",
    "SOULORBCHARGE", "SOULORBFLY", "SOULORBGET", "MAINMENUBUTTONSAPPEAR", "MAINMENUFLOWERSPIN", "KAPPADEATH",
    "KAPPAJUMPFROMWATER", "KAPPASHOOT", "ONMORAKISCREECH", "ONMORAKIFIREKABOOM", "WANYUDOATTACK", "WANYUDODEATH",
    "ZUIJINDEATH", "ZUIJINSHOOT", "AKKOROANTICIPATE", "AKKORODEATH", "AKKOROFLINCH", "AKKOROGROWL",
    "BOSSTENTACLEPIERCEGROWL", "TENTACLESMASH", "ORBLANDING", "ORBWHOOSH",
};

// Music tracks played by name.
const char* const kNamedMusic[] = {"Mainmenu", "UnfazedByCalamity", "UnfazedByCalamityB", "DemonFromTheDepths"};

// Paths go through the same resolver as Parse(), relative to the data folder chosen in SetUp(), so
// this gives a meaningful answer only inside a fixture test. The lists mix "Prefab/" and
// "prefab/", which leaves the matching of case to the resolver.
bool Exists(const std::string& path) { return PathResolver::Instance().Resolve(path).has_value(); }

// Returns false for a path that does not resolve, for malformed JSON and for a root that is not an
// object, so callers may use HasMember() on the document right after a true result. A file that
// resolves but cannot be read leaves the text empty, which is a parse error too.
bool Parse(const std::string& path, rapidjson::Document& doc) {
  const auto real = PathResolver::Instance().Resolve(path);
  if (!real) return false;
  std::ifstream in(*real);
  std::stringstream text;
  text << in.rdbuf();
  doc.Parse(text.str().c_str());
  return !doc.HasParseError() && doc.IsObject();
}

// Every string in the document that names a data file.
void CollectFiles(const rapidjson::Value& v, std::set<std::string>& out) {
  // Walks arrays and objects down to their strings. Member names are not looked at, only values,
  // and the set keeps a file that is named several times from being reported several times.
  if (v.IsString()) {
    const std::string s(v.GetString(), v.GetStringLength());
    for (const char* ext : {".json", ".png", ".wav", ".ogg", ".ogv"}) {
      // The length test comes first because the longest ending has five characters; without it the
      // subtraction could wrap around for short strings. "prefab/hud.json" has 15 characters, so
      // the comparison starts at 10. The ending must match in lower case.
      if (s.size() > 5 && s.compare(s.size() - std::string(ext).size(), std::string::npos, ext) == 0) out.insert(s);
    }
  } else if (v.IsArray()) {
    for (const auto& e : v.GetArray()) CollectFiles(e, out);
  } else if (v.IsObject()) {
    for (const auto& m : v.GetObject()) CollectFiles(m.value, out);
  }
}

// Lists the JSON files in all subfolders too, levels and menus included, as paths relative to the
// game folder such as "prefab/hud.json", the form the resolver and factories are given. The
// directory iterator gives no fixed order, and it throws if the folder is missing.
std::vector<std::string> AllDataFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(kGame + "/prefab")) {
    if (e.path().extension() == ".json") files.push_back(std::filesystem::relative(e.path(), kGame).string());
  }
  return files;
}

class ContentCompleteness : public testing::Test {
 protected:
  void SetUp() override {
    SetUpLevelData();
    UseDataFolder(kGame);
    // The callback holds a pointer to this fixture object, and GoogleTest makes a new one for each
    // test.
    SetDebugOutputCapture([this](const std::string& l) { log.push_back(l); });
  }
  // Must run before the fixture is destroyed, or the next debug line would be appended to a vector
  // that no longer exists.
  void TearDown() override { SetDebugOutputCapture(nullptr); }
  std::vector<std::string> log;
};

TEST_F(ContentCompleteness, EveryNamedFileAndSoundExists) {
  // EXPECT rather than ASSERT, so one run lists all the missing files instead of stopping at the
  // first.
  for (const char* path : kNamedFiles) EXPECT_TRUE(Exists(path)) << path;
  for (const char* name : kNamedSounds) {
    EXPECT_TRUE(Exists(std::string("Resources/Audio/") + name + ".wav")) << name;
  }
  for (const char* name : kNamedMusic) {
    EXPECT_TRUE(Exists(std::string("Resources/Audio/") + name + ".ogg")) << name;
  }
}

TEST_F(ContentCompleteness, EveryFileTheDataNamesExists) {
  for (const std::string& file : AllDataFiles()) {
    rapidjson::Document doc;
    // A file that cannot be parsed ends the test here, since there would be no valid tree to
    // collect names from.
    ASSERT_TRUE(Parse(file, doc)) << file;
    std::set<std::string> named;
    CollectFiles(doc, named);
    for (const std::string& n : named) EXPECT_TRUE(Exists(n)) << file << " names " << n;
  }
}

// Each component entry writes every property its class registers, and only
// names components the factory knows.
TEST_F(ContentCompleteness, ComponentsAreKnownAndWriteEveryRegisteredProperty) {
  // A failed ASSERT inside this lambda leaves only the lambda. The remaining entries of that array
  // are skipped, but the loop below goes on to the next file. ASSERT also requires that the lambda
  // returns nothing.
  auto check = [](const std::string& file, const rapidjson::Value& data) {
    for (const auto& entry : data.GetArray()) {
      ASSERT_TRUE(entry.IsObject() && entry.HasMember("ComponentName")) << file;
      const std::string name = entry["ComponentName"].GetString();
      EXPECT_TRUE(ComponentFactory::Instance().creators.count(name)) << file << ": " << name;
      // The registry is the reference: a property newly registered for a class makes this fail for
      // each data entry of that class that has not been given a value for it. Extra members in the
      // data are not reported.
      for (const Property& p : PropertyManager::Instance().Properties(name)) {
        EXPECT_TRUE(entry.HasMember(p.name.c_str())) << file << ": " << name << " lacks \"" << p.name << "\"";
      }
      if (entry.HasMember("CollisionShapes")) {
        for (const auto& shape : entry["CollisionShapes"].GetArray()) {
          const std::string type = shape["Type"].GetString();
          // Shapes are registered under other names than the data uses: "box" is looked up as AABB
          // and "line" as LineSegment. Any other type is held to the properties of BC.
          const std::string key = type == "box" ? "AABB" : type == "line" ? "LineSegment" : "BC";
          for (const Property& p : PropertyManager::Instance().Properties(key)) {
            EXPECT_TRUE(shape.HasMember(p.name.c_str())) << file << ": shape lacks " << p.name;
          }
        }
      }
      // Unlike collision shapes, which are optional, the animation list is required for this
      // component. Each animation is then compared with the properties registered under
      // "Animation".
      if (name == "AnimationSpriteComponent") {
        ASSERT_TRUE(entry.HasMember("Animations")) << file;
        for (const auto& a : entry["Animations"].GetArray()) {
          for (const Property& p : PropertyManager::Instance().Properties("Animation")) {
            EXPECT_TRUE(a.HasMember(p.name.c_str())) << file << ": animation lacks " << p.name;
          }
        }
      }
    }
  };
  for (const std::string& file : AllDataFiles()) {
    rapidjson::Document doc;
    ASSERT_TRUE(Parse(file, doc)) << file;
    // Both parts are optional because the folder holds several kinds of file. A spawn trigger
    // carries its own "data" array in the same form as the top level one, so the same lambda
    // serves both.
    if (doc.HasMember("data")) check(file, doc["data"]);
    if (doc.HasMember("Spawn Triggers")) {
      for (const auto& t : doc["Spawn Triggers"].GetArray()) check(file, t["data"]);
    }
  }
}

// Searches the captured debug lines first and then stderr. On failure `why` receives the first
// offending debug line, or the whole stderr text, for the test message; on success it is left as
// it was.
bool Clean(const std::vector<std::string>& lines, const std::string& err, std::string& why) {
  for (const std::string& l : lines) {
    // The first letter is left out so that "Assert" and "assert", or "Unknown" and "unknown", both
    // match. "ERROR" needs its own search because the comparison is case sensitive.
    if (l.find("ssert") != std::string::npos || l.find("ERROR") != std::string::npos ||
        l.find("rror") != std::string::npos || l.find("nknown") != std::string::npos) {
      why = l;
      return false;
    }
  }
  if (err.find("rror") != std::string::npos || err.find("ssert") != std::string::npos ||
      err.find("nknown") != std::string::npos || err.find("doesn't exist") != std::string::npos) {
    why = err;
    return false;
  }
  return true;
}

TEST_F(ContentCompleteness, EveryPrefabAndLevelLoadsWithoutAReport) {
  const char* const levels[] = {"prefab/level1_1.json", "prefab/level1_2.json", "prefab/level2_1.json",
                                "prefab/level2_2.json", "prefab/level2_3.json", "prefab/level_boss.json"};
  for (const char* level : levels) {
    SCOPED_TRACE(level);
    // Without this, a line logged by the previous level would be blamed on this one.
    log.clear();
    testing::internal::CaptureStderr();
    std::string name;
    {
      // The inner block ends the life of the loaded state before stderr is read, so a complaint
      // printed while the level is torn down counts against it as well.
      LoadedState state;
      name = LevelFactory::Instance().LoadLevel(level);
      EXPECT_NE(state.Find("Player"), nullptr);
      // Has to be an ASSERT, since back() on an empty list is undefined. The last checkpoint must
      // belong to an object named "Checkpoint".
      ASSERT_FALSE(LevelFactory::Instance().checkpoints.empty());
      EXPECT_EQ(LevelFactory::Instance().checkpoints.back().object->name, "Checkpoint");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(name.empty());
    std::string why;
    EXPECT_TRUE(Clean(log, err, why)) << why;
  }
  for (const char* menu : {"prefab/levelmenu.json", "prefab/PauseMenu.json", "prefab/level_splash.json"}) {
    SCOPED_TRACE(menu);
    log.clear();
    testing::internal::CaptureStderr();
    {
      LoadedState state;
      // Menus use their own loading call and have no player or checkpoint to look for, so more
      // than one object in the state is the sign that something was loaded.
      LevelFactory::Instance().LoadMenuLevel(menu);
      EXPECT_GT(state.objects.size(), 1u);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    std::string why;
    EXPECT_TRUE(Clean(log, err, why)) << why;
  }
  for (const std::string& file : AllDataFiles()) {
    rapidjson::Document doc;
    ASSERT_TRUE(Parse(file, doc));
    // Files without a "data" array are not loaded as prefabs; the parse above still has to succeed
    // for them.
    if (!doc.HasMember("data")) continue;
    SCOPED_TRACE(file);
    log.clear();
    testing::internal::CaptureStderr();
    {
      LoadedState state;
      GameObject* object = GameObjectFactory::Instance().CreatePrefab(file);
      ASSERT_NE(object, nullptr);
      // Creating the prefab is only half of the check. Initializing its components here brings any
      // complaint from that step into the captured output too.
      object->InitializeComponents();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    std::string why;
    EXPECT_TRUE(Clean(log, err, why)) << why;
  }
}

}  // namespace

namespace {

// What the code looks up on a shipped prefab: every sprite of `kind` whose
// texture holds `texture` carries the animations in `needed`, and those in
// `once` do not loop.
struct LookedUpSprite {
  const char* prefab;
  const char* kind;
  // Compared as a part of the entry's "Texture" value, so a row can name a sheet without its
  // folder or ending.
  const char* texture;
  std::vector<std::string> needed;
  // The check only asks that no animation of this name loops, which a missing animation would also
  // pass. Names listed here therefore stand in `needed` as well.
  std::vector<std::string> once;
};

// A prefab with several sheets has one row for each, because the animations differ by sheet:
// tentacle_a needs "drawback" on its attack sheet but "recover" on its recover sheet. A row
// applies to every sprite that matches it, not just the first.
const LookedUpSprite kLookedUpSprites[] = {
    {"prefab/rureridi.json", "AnimationSpriteComponent", "RureridiSpriteSheet", {"start", "release", "attack"},
     {"start", "release", "attack"}},
    {"prefab/slash.json", "AnimationSpriteComponent", "Slash_Effect", {"idle", "slashDmg"}, {"slashDmg"}},
    {"prefab/player_ambush.json", "AnimationSpriteComponent", "", {"alert"}, {"alert"}},
    {"prefab/pause_cursor.json", "AnimationSpriteComponent", "", {"idle"}, {}},
    {"prefab/akkorokamui.json", "AnimationSpriteComponent", "", {"shudder"}, {}},
    {"prefab/akkorokamui_launch.json", "AnimationSpriteComponent", "", {"spawn", "attack"}, {"spawn"}},
    {"prefab/akkorokamui_orb.json", "AnimationSpriteComponent", "", {"explode"}, {"explode"}},
    {"prefab/tentacle_a.json", "ComplexSpriteComponent", "TentacleAIdleE", {"idle", "idleloop", "idling"}, {"idling"}},
    {"prefab/tentacle_a.json", "ComplexSpriteComponent", "TentacleAAttackSS", {"idle", "drawback", "attack"},
     {"drawback", "attack"}},
    {"prefab/tentacle_a.json", "ComplexSpriteComponent", "TentacleARecoverSS", {"idle", "recover"}, {"recover"}},
    {"prefab/tentacle_b.json", "ComplexSpriteComponent", "TentacleBIdleE", {"idle", "idleloop", "idling"}, {"idling"}},
    {"prefab/tentacle_b.json", "ComplexSpriteComponent", "TentacleBAttackSS", {"idle", "attack"}, {"attack"}},
    {"prefab/tentacle_b.json", "ComplexSpriteComponent", "TentacleBRecoverSS", {"idle", "recover"}, {"recover"}},
    {"prefab/tentacle_mini.json", "ComplexSpriteComponent", "TentacleAIdleSS", {"idle", "idleloop", "idling"},
     {"idling"}},
    {"prefab/tentacle_mini.json", "ComplexSpriteComponent", "TentacleAAttackSS", {"idle", "drawback", "attack",
     "recover"}, {"drawback", "attack", "recover"}},
    {"prefab/tentacle_mini.json", "ComplexSpriteComponent", "TentacleAEmergeSS", {"idle", "emerge"}, {"emerge"}},
    {"prefab/ScoreBGImage.json", "ComplexSpriteComponent", "ScoreBoard", {"ScoreBGImage"}, {"ScoreBGImage"}},
    {"prefab/ScoreBGImageInverse.json", "ComplexSpriteComponent", "ScoreBoard", {"ScoreBGImage"}, {"ScoreBGImage"}},
    {"prefab/player.json", "AnimationSpriteComponent", "Yorine", {"dead", "dead1", "dead2"}, {"dead", "dead1", "dead2"}},
    {"prefab/PauseButtonRestart.json", "AnimationSpriteComponent", "", {"idle", "hover", "pressed"}, {}},
    {"prefab/PauseButtonMainMenu.json", "AnimationSpriteComponent", "", {"idle", "hover", "pressed"}, {}},
    // The flash on each stroke that focus mode lights, one per stroke direction.
    {"Prefab/rureridi_flash.json", "AnimationSpriteComponent", "", {"left", "up", "down", "diagonal"},
     {"left", "up", "down", "diagonal"}},
};

// The tag, the sprite count the code indexes, and the components it finds
// (or, with a leading '!', must not find) on a shipped prefab.
struct LookedUpObject {
  const char* prefab;
  const char* tag;
  // An exact count over the three sprite kinds, so adding a sprite to one of these prefabs means
  // changing its row too.
  int sprites;
  // A plain name asks for at least one such component and sets no upper limit.
  std::vector<std::string> components;
};

const LookedUpObject kLookedUpObjects[] = {
    {"prefab/player.json", "Player", 1, {"ConePS", "PhysicsComponent"}},
    {"prefab/rureridi.json", "Default", 4, {"ConePS"}},
    {"prefab/ulti_orb.json", "Default", 1, {"SpherePS", "!ColliderComponent", "!ObjectPickUpBehaviour",
                                            "!PickUpMovementBehaviour"}},
    {"prefab/akkorokamui.json", "Enemy", 2, {"ComplexSpriteComponent", "PhysicsComponent"}},
    {"prefab/akkorokamui_mini.json", "Enemy", 0, {"AkkorokamuiMiniAI"}},
    {"prefab/akkorokamui_orb.json", "Enemy", 1, {"PhysicsComponent", "ColliderComponent"}},
    {"prefab/akkorokamui_aim.json", "Default", 1, {"ColliderComponent"}},
    {"prefab/akkorokamui_launch.json", "Default", 1, {"PhysicsComponent"}},
    {"prefab/hud_boss.json", "HUD", 4, {}},
    {"prefab/hud.json", "HUD", 6, {}},
    // Found as plain sprites: the score labels fade and pop, the tutorial
    // picture fades, the menu hides and pulses its prompt.
    {"prefab/killedScore.json", "Default", 1, {"SpriteComponent"}},
    {"prefab/timeScore.json", "Default", 1, {"SpriteComponent"}},
    {"prefab/soulScore.json", "Default", 1, {"SpriteComponent"}},
    {"prefab/scoreHeader.json", "Default", 1, {"SpriteComponent"}},
    {"prefab/tut_sign/tut_sign_image.json", "Default", 1, {"SpriteComponent", "!AnimationSpriteComponent"}},
    {"prefab/menu_press_start.json", "Default", 1, {"SpriteComponent", "!AnimationSpriteComponent"}},
    {"prefab/ScoreBGImage.json", "Default", 1, {"ComplexSpriteComponent"}},
    {"prefab/ScoreBGImageInverse.json", "Default", 1, {"ComplexSpriteComponent"}},
};

bool IsSprite(const std::string& kind) {
  // Kinds are compared by full name, here and in the component lists. An AnimationSpriteComponent
  // counts as a sprite, but it does not satisfy a row that asks for "SpriteComponent".
  return kind == "SpriteComponent" || kind == "AnimationSpriteComponent" || kind == "ComplexSpriteComponent";
}

}  // namespace

TEST_F(ContentCompleteness, SpritesCarryTheAnimationsTheCodePlays) {
  for (const LookedUpSprite& row : kLookedUpSprites) {
    SCOPED_TRACE(std::string(row.prefab) + " " + row.texture);
    rapidjson::Document doc;
    ASSERT_TRUE(Parse(row.prefab, doc));
    // Counts the matching sprites so that a row whose kind or texture is no longer found fails,
    // instead of passing because the checks inside the loop never ran.
    int matched = 0;
    for (const auto& entry : doc["data"].GetArray()) {
      // The kind is tested before the texture is read, because other components need not have a
      // "Texture" member and RapidJSON does not allow reading a missing one.
      if (std::string(entry["ComponentName"].GetString()) != row.kind) continue;
      if (std::string(entry["Texture"].GetString()).find(row.texture) == std::string::npos) continue;
      ++matched;
      std::set<std::string> names, looping;
      for (const auto& a : entry["Animations"].GetArray()) {
        names.insert(a["Name"].GetString());
        // If two animations share a name, one looping copy is enough to put the name in this set
        // and fail a row that wants it played once.
        if (a["Loop"].GetBool()) looping.insert(a["Name"].GetString());
      }
      for (const std::string& n : row.needed) EXPECT_TRUE(names.count(n)) << "no \"" << n << "\"";
      for (const std::string& n : row.once) EXPECT_FALSE(looping.count(n)) << "\"" << n << "\" loops";
    }
    EXPECT_GT(matched, 0) << "no " << row.kind;
  }
}

TEST_F(ContentCompleteness, ObjectsCarryTheTagSpritesAndComponentsTheCodeFinds) {
  for (const LookedUpObject& row : kLookedUpObjects) {
    SCOPED_TRACE(row.prefab);
    rapidjson::Document doc;
    ASSERT_TRUE(Parse(row.prefab, doc));
    EXPECT_EQ(std::string(doc["Tag"].GetString()), row.tag);
    // Keeps one element per component, repeats included. The rows only distinguish zero from more
    // than zero; the number of sprites is counted separately because it spans three kinds.
    std::multiset<std::string> kinds;
    int sprites = 0;
    for (const auto& entry : doc["data"].GetArray()) {
      const std::string kind = entry["ComponentName"].GetString();
      kinds.insert(kind);
      if (IsSprite(kind)) ++sprites;
    }
    EXPECT_EQ(sprites, row.sprites);
    for (const std::string& c : row.components) {
      // The mark is cut off before the lookup, so "!ColliderComponent" passes only when the prefab
      // has no ColliderComponent at all.
      if (c[0] == '!') {
        EXPECT_EQ(kinds.count(c.substr(1)), 0u) << c;
      } else {
        EXPECT_GT(kinds.count(c), 0u) << c;
      }
    }
  }
}

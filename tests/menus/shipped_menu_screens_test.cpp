/*
 * Loads the shipped menu screens from the game's data folder and checks that they hold the
 * objects, components and animations the menus need, with the panels stacked in the right depth
 * order. LoadScreen reads a screen file and the prefabs it refers to into a map of ScreenObject by
 * name. The tests compare that map with Wanted entries through ExpectObjects and with PanelLayers
 * through ExpectLayered. No menu code runs here, so these tables have to be kept in step with the
 * names the menus use.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The macro has to expand to a string literal, as it is joined to the next one at compile time.
// The paths in the tests are relative to this folder.
const std::string kGame = KIRIBANE_SOURCE_DIR "/game/";

// One object of a shipped menu screen as the menu code sees it: its
// components (with the depth and animations of the drawn ones).
struct ScreenObject {
  std::map<std::string, std::set<std::string>> animations;  // by component kind
  std::map<std::string, float> depth;                        // by drawn component kind
  std::string texture;
};

bool Parse(const std::string& path, rapidjson::Document& doc) {
  std::ifstream in(kGame + path);
  std::stringstream text;
  text << in.rdbuf();
  doc.Parse(text.str().c_str());
  // Copying through rdbuf leaves the stream's own state alone, so good() here tells whether the
  // file opened. Text that fails to parse leaves the fresh document null, which the object check
  // catches.
  return in.good() && doc.IsObject();
}

// The screen file's objects by name (a later one replaces an earlier one,
// as the menus' name maps do).
std::map<std::string, ScreenObject> LoadScreen(const std::string& file) {
  std::map<std::string, ScreenObject> out;
  rapidjson::Document screen;
  // EXPECT rather than ASSERT, since a fatal check can't be used in a function that returns a
  // value; the return below covers a bad file.
  EXPECT_TRUE(Parse(file, screen)) << file;
  if (!screen.IsObject() || !screen.HasMember("objects")) return out;
  for (const auto& entry : screen["objects"].GetArray()) {
    std::string src = entry["Src"].GetString();
    rapidjson::Document prefab;
    EXPECT_TRUE(Parse(src, prefab)) << src;
    if (!prefab.IsObject()) continue;
    ScreenObject object;
    for (const auto& c : prefab["data"].GetArray()) {
      const std::string kind = c["ComponentName"].GetString();
      // Indexing creates the entry even if the component has no animations, and ExpectObjects
      // relies on that to find plain sprites.
      auto& names = object.animations[kind];
      if (c.HasMember("Animations")) {
        for (const auto& a : c["Animations"].GetArray()) names.insert(a["Name"].GetString());
      }
      // Element 11 is the z translation of a row-major 4x4 matrix; the size check keeps the index
      // within the array.
      if (c.HasMember("ModelView") && c["ModelView"].IsArray() && c["ModelView"].Size() == 16)
        object.depth[kind] = c["ModelView"][11].GetFloat();
      if (c.HasMember("Texture")) object.texture = c["Texture"].GetString();
    }
    out[prefab["Name"].GetString()] = object;
  }
  return out;
}

// Takes the first component kind in name order, so an animated sprite comes before a plain one. An
// object with no stored depth counts as 1e9, which reads as very far back.
float Depth(const ScreenObject& o) { return o.depth.empty() ? 1e9f : o.depth.begin()->second; }

const std::set<std::string> kButtonLooks = {"idle", "hover", "pressed"};
const char* const kSprite = "SpriteComponent";
const char* const kAnimated = "AnimationSpriteComponent";

// One requirement: the named object must have a component of this kind with at least these
// animations. An empty set asks for the component alone.
struct Wanted {
  std::string name;
  const char* kind;
  std::set<std::string> animations;
};

// The tutorial pages are animations named 0 to 7.
std::set<std::string> Pages() {
  std::set<std::string> out;
  for (int i = 0; i < 8; ++i) out.insert(std::to_string(i));
  return out;
}

// The panel objects both menus find by name, with what they use of them.
std::vector<Wanted> PanelObjects() {
  std::vector<Wanted> out = {
      {"BlackRect", kSprite, {}},
      {"ConfirmationBG", kAnimated, {"idle", "ConfirmationBG", "ConfirmationBGReverse"}},
      {"ConfirmationButtonYes", kAnimated, kButtonLooks},
      {"ConfirmationButtonNo", kAnimated, kButtonLooks},
      {"HTPHeader", kSprite, {}},
      {"TutorialButtonArrowLeft", kAnimated, kButtonLooks},
      {"TutorialButtonArrowRight", kAnimated, kButtonLooks},
      {"PanelButtonClose", kAnimated, kButtonLooks},
      {"PanelTutorial", kAnimated, Pages()},
      {"PanelBG", kAnimated, {"idle", "PanelBG", "PanelBGReverse"}},
      {"OptionHeader", kSprite, {}},
  };
  for (const char* option : {"FullScreen", "AudioSFX", "Music", "CamShake"}) {
    for (const char* mark : {"Tick", "Cross"})
      out.push_back({std::string("OptionsButton") + option + mark, kAnimated, kButtonLooks});
  }
  return out;
}

void ExpectObjects(const std::map<std::string, ScreenObject>& screen, const std::vector<Wanted>& wanted) {
  for (const Wanted& w : wanted) {
    SCOPED_TRACE(w.name);
    const auto it = screen.find(w.name);
    // ASSERT leaves this function at the first missing object, as the iterator can't be used after
    // that; a missing animation below is only noted and the loop goes on.
    ASSERT_NE(it, screen.end()) << "missing";
    const auto kind = it->second.animations.find(w.kind);
    ASSERT_NE(kind, it->second.animations.end()) << "no " << w.kind;
    for (const std::string& a : w.animations) EXPECT_TRUE(kind->second.count(a)) << "no \"" << a << "\"";
  }
}

// Each panel: its controls in front of its title, the title in front of its
// background (a lower depth is drawn in front).
struct PanelLayers {
  std::vector<const char*> controls;
  const char* title;
  const char* background;
};

void ExpectLayered(const std::map<std::string, ScreenObject>& screen, const PanelLayers& panel) {
  SCOPED_TRACE(panel.title);
  const float title = Depth(screen.at(panel.title));
  EXPECT_LT(title, Depth(screen.at(panel.background)));
  for (const char* control : panel.controls) EXPECT_LT(Depth(screen.at(control)), title) << control;
}

// PanelTutorial is a control in the second group and the title in the third. Together they demand
// the arrows and close button in front of the page, the page in front of HTPHeader, and that in
// front of PanelBG.
std::vector<PanelLayers> Panels(const char* confirmationTitle) {
  return {{{"ConfirmationButtonYes", "ConfirmationButtonNo"}, confirmationTitle, "ConfirmationBG"},
          {{"TutorialButtonArrowLeft", "TutorialButtonArrowRight", "PanelButtonClose", "PanelTutorial"},
           "HTPHeader",
           "PanelBG"},
          {{"TutorialButtonArrowLeft", "TutorialButtonArrowRight", "PanelButtonClose"}, "PanelTutorial", "PanelBG"},
          {{"OptionsButtonFullScreenTick", "OptionsButtonFullScreenCross", "OptionsButtonAudioSFXTick",
            "OptionsButtonAudioSFXCross", "OptionsButtonMusicTick", "OptionsButtonMusicCross",
            "OptionsButtonCamShakeTick", "OptionsButtonCamShakeCross", "PanelButtonClose"},
           "OptionHeader",
           "PanelBG"}};
}

const char* const kPauseButtons[] = {"PauseButtonResume", "PauseButtonRestart", "PauseButtonHTP",
                                     "PauseButtonOptions", "PauseButtonMainMenu"};

TEST(ShippedMenuScreens, PauseMenuHoldsEveryObjectThePauseCodeFinds) {
  const auto screen = LoadScreen("prefab/PauseMenu.json");
  std::vector<Wanted> wanted = PanelObjects();
  wanted.push_back({"PauseMenuBG", kSprite, {}});
  wanted.push_back({"RestartHeader", kSprite, {}});
  wanted.push_back({"ReturnMenuHeader", kSprite, {}});
  for (const char* button : kPauseButtons) {
    wanted.push_back({button, kAnimated, kButtonLooks});
    wanted.push_back({button, "ButtonComponent", {}});  // the cursor test selects buttons by it
  }
  ExpectObjects(screen, wanted);
  // Each confirmation says what it confirms.
  EXPECT_NE(screen.at("RestartHeader").texture, screen.at("ReturnMenuHeader").texture);
}

TEST(ShippedMenuScreens, PausePanelsLieInFrontOfTheDimmerAndTheStrip) {
  const auto screen = LoadScreen("prefab/PauseMenu.json");
  float strip = Depth(screen.at("PauseMenuBG"));
  // Ends as the smallest depth among the background and buttons, which is the frontmost piece.
  // With the background at 5 and buttons at 4 and 3, a panel must lie below 3 to cover them all.
  for (const char* button : kPauseButtons) strip = std::min(strip, Depth(screen.at(button)));
  EXPECT_LT(strip, Depth(screen.at("BlackRect")));
  for (const char* title : {"RestartHeader", "ReturnMenuHeader"}) {
    for (const PanelLayers& panel : Panels(title)) {
      ExpectLayered(screen, panel);
      EXPECT_LT(Depth(screen.at(panel.background)), strip) << panel.background << " behind the strip";
    }
  }
}

TEST(ShippedMenuScreens, MainMenuHoldsItsPanelsInDrawOrder) {
  const auto screen = LoadScreen("prefab/levelmenu.json");
  std::vector<Wanted> wanted = PanelObjects();
  wanted.push_back({"QuitHeader", kSprite, {}});
  wanted.push_back({"CreditsScreen", kSprite, {}});
  for (const char* button : {"ButtonPlay", "ButtonOptions", "ButtonHTP", "ButtonCredits", "ButtonExit"})
    wanted.push_back({button, kAnimated, kButtonLooks});
  ExpectObjects(screen, wanted);
  for (const PanelLayers& panel : Panels("QuitHeader")) {
    ExpectLayered(screen, panel);
    EXPECT_LT(Depth(screen.at(panel.background)), Depth(screen.at("BlackRect"))) << panel.background;
  }
}

// Eight pages, each its own picture of the sheet, in both menus.
TEST(ShippedMenuScreens, TutorialHasEightDistinctPages) {
  for (const char* file : {"prefab/menu_tutorial.json", "prefab/pause_tutorial.json"}) {
    SCOPED_TRACE(file);
    rapidjson::Document prefab;
    ASSERT_TRUE(Parse(file, prefab));
    for (const auto& c : prefab["data"].GetArray()) {
      if (std::string(c["ComponentName"].GetString()) != kAnimated) continue;
      const int cells = c["RowCol"][0].GetInt() * c["RowCol"][1].GetInt();
      std::set<int> firstCells;
      for (const auto& a : c["Animations"].GetArray()) {
        // Cells count from 0, so a 2 by 4 sheet has cells 0 to 7 and an End of 8 would fail.
        EXPECT_LT(a["End"].GetInt(), cells) << a["Name"].GetString();
        firstCells.insert(a["Start"].GetInt());
      }
      // The set drops repeats: if two of eight pages started on the same cell, only seven entries
      // would be left.
      EXPECT_EQ(firstCells.size(), 8u);
    }
  }
}

}  // namespace

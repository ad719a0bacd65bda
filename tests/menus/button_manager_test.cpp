#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "engine/Global.h"
#include "menus/ButtonComponent.h"
#include "menus/ButtonManager.h"

namespace {
void Read(ButtonComponent& button, const char* json) {
  rapidjson::Document doc;
  doc.Parse(json);
  int index = 0;
  button.name = "ButtonComponent";  // set by the component factory in the game
  button.Deserialize(doc, index);
}
}  // namespace

TEST(ButtonManager, PrefabNamesBindToTheActionTables) {
  ButtonComponent button;
  Read(button, R"([{"ComponentName": "ButtonComponent", "Hover": "DoNothing", "Idle": "NoSuchAction",
                    "Release": "ToggleFullScreen"}])");
  EXPECT_TRUE(button.onHover);
  EXPECT_FALSE(button.onIdle) << "an unknown name leaves the action empty";
  button.OnIdle();  // harmless

  Global::fullscreen = false;
  Global::fullscreenToggleRequested = false;
  button.OnRelease();
  EXPECT_TRUE(Global::fullscreen);
  EXPECT_TRUE(Global::fullscreenToggleRequested);
}

TEST(ButtonManager, ButtonsJoinAndLeaveTheList) {
  ButtonManager& manager = ButtonManager::Instance();
  manager.buttons.clear();
  ButtonComponent a, b;
  a.Initialize();
  b.Initialize();
  a.Initialize();
  a.Shutdown();
  ASSERT_EQ(manager.buttons.size(), 1u) << "every occurrence leaves";
  EXPECT_EQ(manager.buttons[0], &b);
  b.Shutdown();
  EXPECT_TRUE(manager.buttons.empty());
}

TEST(ButtonManager, ExitAndToggleSound) {
  ButtonManager& manager = ButtonManager::Instance();
  Global::quitRequested = false;
  manager.releaseActions.at("Exit")();
  EXPECT_TRUE(Global::quitRequested);

  Global::soundOn = true;
  manager.releaseActions.at("ToggleSound")();
  EXPECT_FALSE(Global::soundOn);
  for (const char* name : {"Pause", "MMHTP", "MMCredits", "OptionsExit", "GoToLevel2"})
    EXPECT_TRUE(manager.releaseActions.count(name)) << name;
}

/*
 * Checks how buttons get their actions and how they enter and leave the shared list. Read feeds a
 * button a small JSON list, as a prefab would, and the names in it are looked up in the action
 * tables. The other tests work on the ButtonManager singleton and on Global flags, which outlive a
 * test, so each sets the state it depends on first.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "engine/Global.h"
#include "menus/ButtonComponent.h"
#include "menus/ButtonManager.h"
#include "tests/support/BatchedListCase.h"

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

  // Both flags start false, so finding both true proves that the one release flipped the mode and
  // also asked for the switch.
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
  // A second entry for a: its single Shutdown must take out both and leave b alone.
  a.Initialize();
  a.Shutdown();
  ASSERT_EQ(manager.buttons.size(), 1u) << "every occurrence leaves";
  EXPECT_EQ(manager.buttons[0], &b);
  b.Shutdown();
  EXPECT_TRUE(manager.buttons.empty());
}

// A menu closing shuts its buttons down together: the list drops them in one
// pass when the batch closes, leaving what one at a time would.
TEST(ButtonManager, ButtonsLeaveInABatchAsOneAtATime) {
  ButtonManager& manager = ButtonManager::Instance();
  std::vector<ButtonComponent> buttons(5);
  using Case = BatchedListCase<ButtonComponent>;
  const std::vector<Case> cases = {
      {"every entry of a duplicate", [](auto& b) { b[1].Shutdown(); }, {0, 2, 3, 0}, true},
      {"shut down twice, and one never listed", [](auto& b) {
         b[0].Shutdown();
         b[4].Shutdown();
         b[0].Shutdown();
         b[3].Shutdown();
       },
       {1, 2, 1}, true},
      {"started again after its shutdown: the new entry stays", [](auto& b) {
         // From {0, 1, 2, 1, 3, 0}: 2 leaves and rejoins at the end, both 0s go, and 4 comes and
         // goes, which gives {1, 1, 3, 2}. A removal deferred by value alone would also take the
         // new 2.
         b[2].Shutdown();
         b[2].Initialize();
         b[0].Shutdown();
         b[4].Initialize();
         b[4].Shutdown();
       },
       {1, 1, 3, 2}, false},
      {"nested batches, and a reader of the list meanwhile", [&manager](auto& b) {
         b[3].Shutdown();
         {
           RemovalBatch inner;
           b[1].Shutdown();
         }
         manager.ApplyRemovals();
         b[0].Shutdown();
       },
       {2}, false},
  };
  // The numbers are indices into buttons: 0 and 1 are listed twice, 4 not at all.
  for (const Case& c : cases) ExpectSameAsOneAtATime(c, buttons, manager.buttons, {0, 1, 2, 1, 3, 0});
  // The list holds bare addresses of elements of the local vector, so it is emptied before the
  // vector dies.
  manager.buttons.clear();
}

TEST(ButtonManager, ExitAndToggleSound) {
  ButtonManager& manager = ButtonManager::Instance();
  Global::quitRequested = false;
  manager.releaseActions.at("Exit")();
  EXPECT_TRUE(Global::quitRequested);

  Global::soundOn = true;
  manager.releaseActions.at("ToggleSound")();
  EXPECT_FALSE(Global::soundOn);
  // These are only looked up, not run.
  for (const char* name : {"Pause", "MMHTP", "MMCredits", "OptionsExit", "GoToLevel2"})
    EXPECT_TRUE(manager.releaseActions.count(name)) << name;
}

#pragma once
#include <string>
#include <vector>

#include "menus/MenuPanel.h"

// One switch row of an options screen: the cross object shows while the
// setting is off, the tick object while it is on.
class OptionToggle {
 public:
  enum Row : int { FULL_SCREEN = 0, SOUND_EFFECTS = 1, MUSIC = 2, CAMERA_SHAKE = 3, CLOSE = 4, COUNT = 5 };

  const std::string& ShownName() const { return on ? tickName : crossName; }
  GameObject* Shown(const menu::ObjectMap& objects) const { return menu::Find(objects, ShownName()); }

  // The five rows from the current settings and audio mute states.
  static std::vector<OptionToggle> BuildAll();
  // The options screen's run step over a menu's rows and objects: keys and
  // the cursor move the selection, Enter or a click flips the selected row;
  // true when the close row was activated.
  static bool Run(std::vector<OptionToggle>& toggles, int& selected, const menu::ObjectMap& objects);

  bool on = false;
  std::string crossName;
  std::string tickName;
};

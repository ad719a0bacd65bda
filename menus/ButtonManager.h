#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class ButtonComponent;

// The menus' buttons and the named actions their prefabs bind to.
class ButtonManager : public Plugin, public Singleton<ButtonManager> {
 public:
  using Action = void (*)();

  static ButtonManager& Instance();
  void Update(float) override {}

  std::vector<ButtonComponent*> buttons;
  std::map<std::string, Action> hoverActions;
  std::map<std::string, Action> idleActions;
  std::map<std::string, Action> releaseActions;

 private:
  friend class Singleton<ButtonManager>;
  ButtonManager();
};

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

  // A button joins at the end (the removals waiting for a batch made first).
  void Join(ButtonComponent* button);
  // Takes every entry of the button out. While a RemovalBatch is open this
  // waits for it, and all that left go in one pass over the list.
  void Leave(ButtonComponent* button);
  // Makes the removals waiting for a batch now: for a reader of the list.
  void ApplyRemovals();

  std::vector<ButtonComponent*> buttons;
  std::map<std::string, Action> hoverActions;
  std::map<std::string, Action> idleActions;
  std::map<std::string, Action> releaseActions;

 private:
  friend class Singleton<ButtonManager>;
  ButtonManager();
  std::vector<ButtonComponent*> leaving;  // waiting for the open batch
};

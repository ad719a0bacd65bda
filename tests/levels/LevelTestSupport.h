/*
 * Shared set-up for the level tests: it registers the components and tags, points the data folder
 * at the level fixtures and adds a probe component. Prefabs that carry the probe log their start
 * and end, which lets a test count objects that were built and destroyed again.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "platform/PathResolver.h"
#include "tests/support/LoadedState.h"
#include "tests/support/TestPaths.h"

// Writes down, by its object's name, when it is initialised and shut down.
class InitProbe : public Component<InitProbe> {
 public:
  // One log for the whole program, kept between tests until it is cleared.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  static int Count(const std::string& line) { return static_cast<int>(std::count(Log().begin(), Log().end(), line)); }
  void Initialize() override { Log().push_back("init " + owner->name); }
  // The owner may already be null here, and "?" then stands in for its name.
  void Shutdown() override { Log().push_back("shutdown " + (owner ? owner->name : std::string("?"))); }
};

inline void SetUpLevelData() {
  ComponentFactory::Instance().RegisterCreators();
  ComponentFactory::Instance().Register<InitProbe>("InitProbe");
  GameObjectFactory::Instance().RegisterTags();
  UseDataFolder(FixturePath("levels"));
  InitProbe::Log().clear();
}

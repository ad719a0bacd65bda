#pragma once
// The game-object side of the loader fuzz targets: the component creators and
// tags; every run fills one `LoadedState` and empties it again.
#include "app/GameWiring.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObjectFactory.h"
#include "tests/support/LoadedState.h"

namespace fuzz {

inline void RegisterObjects() {
  static const bool done = [] {
    InstallGameWiring();
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
    return true;
  }();
  (void)done;
}

using ::LoadedState;  // a state for the objects of one input

}  // namespace fuzz

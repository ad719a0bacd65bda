#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/Global.h"
#include "flow/GameState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/PathResolver.h"
#include "tests/support/TestPaths.h"

// The whole engine on the shipped data, started straight in the gameplay
// state: no splash, no frame cap. Returns the gameplay state.
inline GameState* StartShippedGameState(int width, int height) {
  UseDataFolder(ShippedDataFolder());
  auto& creators = StateFactory::Instance().creators;
  if (const auto it = creators.find("SplashState"); it != creators.end()) {
    delete it->second;
    creators.erase(it);
  }
  Global::maxFPS = 0;
  Engine::Instance().Init(width, height, false);
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("GameState"));
  return dynamic_cast<GameState*>(StateManager::Instance().mainState);
}

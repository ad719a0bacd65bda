#include "flow/StateFactory.h"

#include "engine/Logger.h"
#include "flow/BaseState.h"
#include "flow/ExitState.h"
#include "flow/GameState.h"
#include "flow/SplashState.h"
#include "flow/VictoryState.h"
#include "flow/VideoState.h"
#include "menus/CreditsState.h"
#include "menus/HowToPlayState.h"
#include "menus/MainMenuState.h"
#include "menus/OptionsState.h"
#include "menus/PauseState.h"

StateFactory& StateFactory::Instance() {
  static StateFactory instance;
  return instance;
}

StateFactory::StateFactory() {
  // In this order: "GameState", "MainMenuState", "SplashState",
  // "CreditsState", "OptionsState", "HowToPlayState", "PauseState",
  // "ExitState", "VictoryState", "VideoState"; each state joins with one line.
  Register<GameState>("GameState");
  Register<MainMenuState>("MainMenuState");
  Register<SplashState>("SplashState");
  Register<CreditsState>("CreditsState");
  Register<OptionsState>("OptionsState");
  Register<HowToPlayState>("HowToPlayState");
  Register<PauseState>("PauseState");
  Register<ExitState>("ExitState");
  Register<VictoryState>("VictoryState");
  Register<VideoState>("VideoState");
}

StateFactory::~StateFactory() {
  for (auto& entry : creators) delete entry.second;
  creators.clear();
}

void StateFactory::Add(const std::string& name, IStateCreator* creator) {
  auto [it, added] = creators.emplace(name, creator);
  if (!added) {
    delete it->second;
    it->second = creator;
  }
}

BaseState* StateFactory::Create(const std::string& name) {
  const auto it = creators.find(name);
  if (it == creators.end()) {
    KB_LOG(LOG_ERROR, "No state is registered under the name \"" << name << "\"");
    return nullptr;
  }
  BaseState* state = it->second->Create();
  state->name = name;
  return state;
}

#include "menus/MainMenuState.h"

#include <algorithm>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/LevelFactory.h"
#include "flow/ScoreManager.h"
#include "render/SpriteRegistry.h"

MainMenuState::~MainMenuState() { MainMenuState::Cleanup(); }

void MainMenuState::Init() {
  SpriteRegistry::Instance().AddLayer(spriteLayer);
  AIManager::Instance().lists.push_back(&aiList);
  ParticleSystemManager::Instance().layers.push_back(&particleLayer);
  LevelFactory::Instance().LoadMenuLevel("prefab/levelmenu.json");
  ScoreManager::Instance().Init();
  ScoreManager::Instance().CreateDoors(true);
}

void MainMenuState::Free() {
  SpriteRegistry::Instance().RemoveLayer(spriteLayer);
  AIManager& ai = AIManager::Instance();
  aiList.clear();
  ai.lists.erase(std::remove(ai.lists.begin(), ai.lists.end(), &aiList), ai.lists.end());
  ParticleSystemManager::Instance().RemoveLayer(&particleLayer);
  ScoreManager::Instance().Reset();
}

void MainMenuState::HandleInput(float dt) {
  // Back from a level: the doors open onto the title.
  ScoreManager& score = ScoreManager::Instance();
  if (score.returnToMenu) score.MenuEntryTransition(dt, "PauseToMenuLoad");
}

void MainMenuState::Cleanup() {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (!factory.objectLists.empty() && factory.objectLists.back() == &objects) factory.ClearTopObjects();
  CleanupSystem::Instance().Clear();
}

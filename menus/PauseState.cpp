#include "menus/PauseState.h"

#include <algorithm>

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/Global.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "flow/StateManager.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsManager.h"
#include "render/SpriteRegistry.h"

namespace {
constexpr size_t kSpriteReserve = 1024;
}

PauseState::~PauseState() {
  Global::isPause = false;
  const ScoreManager& score = ScoreManager::Instance();
  if (!score.reloadLevel && !score.returnToMenu) AudioManager::Instance().FadeInMusic();
}

void PauseState::Init() {
  // Everything below keeps being drawn, but nothing of it moves.
  AIManager& ai = AIManager::Instance();
  ai.startIndex = static_cast<unsigned>(ai.lists.size());
  TimerManager& timers = TimerManager::Instance();
  timers.startIndex = static_cast<unsigned>(timers.lists.size());
  TweenSystem& tweens = TweenSystem::Instance();
  tweens.startIndex = static_cast<unsigned>(tweens.tweens.size());
  PhysicsManager::Instance().SetStartIndex(PhysicsManager::Instance().ListCount());
  ColliderManager::Instance().SetStartIndex(ColliderManager::Instance().ListCount());
  SpriteRegistry& sprites = SpriteRegistry::Instance();
  sprites.SetLayerStart(static_cast<uint32_t>(sprites.LayerCount()));

  if (spriteLayer.capacity() < kSpriteReserve) spriteLayer.reserve(kSpriteReserve);
  sprites.AddLayer(spriteLayer);
  ai.lists.push_back(&aiList);

  Global::isPause = true;
  Global::windowInactive = false;
  AudioManager::Instance().FadeOutMusic();
}

void PauseState::Free() {
  SpriteRegistry& sprites = SpriteRegistry::Instance();
  sprites.RemoveLayer(spriteLayer);
  AIManager& ai = AIManager::Instance();
  aiList.clear();
  ai.lists.erase(std::remove(ai.lists.begin(), ai.lists.end(), &aiList), ai.lists.end());
  ai.startIndex = 0;
  TimerManager::Instance().startIndex = 0;
  TweenSystem::Instance().startIndex = 0;
  PhysicsManager::Instance().SetStartIndex(0);
  ColliderManager::Instance().SetStartIndex(0);
  sprites.SetLayerStart(0);
}

void PauseState::Close() {
  PopSubStatesToPauseState();
  StateManager::Instance().PopSubState();
}

void PauseState::PopSubStatesToPauseState() {
  StateManager& manager = StateManager::Instance();
  while (!manager.subStates.empty() && manager.subStates.back()->name != "PauseState") manager.PopSubState();
}

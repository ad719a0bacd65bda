#include "flow/ScoreManager.h"

#include <limits>

#include "engine/AIManager.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsManager.h"
#include "render/CameraManager.h"
#include "render/ParticleSystemManager.h"

ScoreManager& ScoreManager::Instance() {
  static ScoreManager instance;
  return instance;
}

void ScoreManager::Init() {
  countSkipped = false;
  stepTime = 0.0f;
  CameraManager::Instance().inputEnabled = false;
}

void ScoreManager::Reset() {
  stepTime = 0.0f;
  enabled = true;
  levelTime = 0.0f;
  timeScore = shownTime = kills = shownKills = pickups = shownPickups = 0;
  continueReady = false;
  step = 0;
}

void ScoreManager::Thaw() {
  CameraManager::Instance().inputEnabled = true;
  AIManager::Instance().Resume();
  PhysicsManager::Instance().startIndex = 0;
  TimerManager::Instance().startIndex = 0;
  ParticleSystemManager::Instance().startIndex = 0;
}

void ScoreManager::Update(float dt) {
  levelTime += dt;
  if (!enabled) return;
  if (step == 0 || step == 1) {
    Thaw();
    step = -1;
  } else if (step >= 2 && step <= 7) {
    Thaw();
    step = 8;
  }
}

void ScoreManager::CreateDoors(bool) {}

bool ScoreManager::StartGameTransition(float) { return true; }

bool ScoreManager::LevelExitTransition(float, const std::string&) { return true; }

bool ScoreManager::MenuEntryTransition(float, const std::string&) {
  returnToMenu = false;
  step = 0;
  return true;
}

void ScoreManager::ToggleEnabled() {
  const bool wasEnabled = enabled;
  enabled = !enabled;
  if (!wasEnabled) return;
  shownTime = shownKills = shownPickups = 0;
  continueReady = false;
}

void ScoreManager::SkipCountUp() {
  shownTime = shownKills = shownPickups = std::numeric_limits<int32_t>::max();
  stepTime = 0.0f;
  continueReady = false;
}

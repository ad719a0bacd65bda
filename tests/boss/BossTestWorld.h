#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/AkkorokamuiAI.h"
#include "ai/TentacleAAI.h"
#include "ai/TentacleBAI.h"
#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/Logger.h"
#include "engine/Random.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/PhysicsManager.h"
#include "platform/PathResolver.h"
#include "render/CameraManager.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "render/ComplexSpriteComponent.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestPaths.h"

// The boss arena without a gameplay state: the state's lists lent to the
// services, frames that tick timers, AI, tweens and sprites in the game's
// order, and small prefabs whose animations last two 0.1 s frames.
class BossTestWorld : public testing::Test {
 protected:
  static constexpr float kDt = 0.05f;

  void SetUp() override {
    Logger::Instance().toDebugger = true;
    PathResolver::Instance().SetDataRoot(FixturePath("boss"));
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory& factory = GameObjectFactory::Instance();
    factory.RegisterTags();
    factory.nameIndexes.push_back(&names);
    factory.objectLists.push_back(&objects);
    AIManager::Instance().lists.push_back(&aiList);
    TimerManager::Instance().lists.push_back(&timerList);
    PhysicsManager::Instance().lists.push_back(&physicsList);
    ParticleSystemManager::Instance().layers.push_back(&particleLayer);
    InputManager::Instance().SetState(new InputState());
    Global::camMatrix = Matrix4();
    Global::slowDownTime = false;
    FrameTrace::Instance().enabled = true;
    SeedGameRand(7);
    CameraManager& camera = CameraManager::Instance();
    camera.letterboxState = 0;
    camera.cinematicActive = false;
    camera.shakeTime = 0.0f;
    camera.shakeMagnitude = 0.0f;
    ScoreManager::Instance().Reset();
    ScoreManager::Instance().levelComplete = [this](const std::string& name) {
      completions.push_back(name);
    };
  }

  void TearDown() override {
    ScoreManager::Instance().levelComplete = nullptr;
    ScoreManager::Instance().Reset();
    GameObjectFactory& factory = GameObjectFactory::Instance();
    factory.ShutdownTopObjects();
    factory.RemoveObjectLists(&names, &objects);
    CleanupSystem::Instance().Clear();
    TweenSystem::Instance().Clear();
    AIManager::Instance().lists.clear();
    AIManager::Instance().pending.clear();
    TimerManager::Instance().RemoveList(&timerList);
    TimerManager::Instance().lists.clear();
    PhysicsManager::Instance().lists.clear();
    ParticleSystemManager::Instance().layers.clear();
    Global::slowDownTime = false;
  }

  static GameObject* Spawn(const std::string& prefab) {
    GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (object) object->InitializeComponents();
    return object;
  }
  static GameObject* Find(const std::string& name) { return GameObjectFactory::Instance().FindByName(name); }

  // One frame in the game's order: timers, AI, tweens, then the sprites'
  // animation ticks (whose end callbacks sequence the tentacles).
  void Frame(float dt = kDt) {
    TimerManager::Instance().Update(dt);
    AIManager::Instance().Update(dt);
    TweenSystem::Instance().Update(dt);
    CleanupSystem::Instance().Update(dt);
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      if (std::find(objects.begin(), objects.end(), object) != objects.end())
        for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Frames until `done` holds (at most `limit`); how many ran.
  template <typename Done>
  int RunUntil(Done done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }

  static void Collide(BaseComponent* component, GameObject* other) { component->messageHandlers.at(0)(other); }
  static float Y(const GameObject* object) { return object->GetPosition().y; }
  static float X(const GameObject* object) { return object->GetPosition().x; }
  template <typename Tentacle>
  static ComplexSpriteComponent* Visible(const Tentacle* t) {
    for (const auto& [name, sheet] : t->sheets)
      if (sheet->visible) return sheet;
    return nullptr;
  }
  template <typename Tentacle>
  static std::string VisibleSheet(const Tentacle* t) {
    for (const auto& [name, sheet] : t->sheets)
      if (sheet->visible) return name + ":" + sheet->GetPlayLabel();
    return "";
  }
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const std::string& line : FrameTrace::Instance().Take())
      if (line.rfind("sound ", 0) == 0) out.push_back(line.substr(6));
    return out;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  int CountNamed(const std::string& name) const {
    return static_cast<int>(
        std::count_if(objects.begin(), objects.end(), [&](const GameObject* o) { return o->name == name; }));
  }

  GameObjectFactory::NameIndex names;
  GameObjectFactory::ObjectList objects;
  AIManager::AIList aiList;
  TimerManager::TimerList timerList;
  PhysicsManager::List physicsList;
  ParticleLayer particleLayer;
  std::vector<std::string> completions;
};

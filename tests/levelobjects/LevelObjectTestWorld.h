#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/ColliderManager.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestPaths.h"

// One loaded level as the level objects see it: the state's object lists lent
// to the factory and one list in each system they register with. Systems are
// stepped by hand, so a test decides what happens in which frame.
class LevelObjectTestWorld : public testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 64.0f;  // exact in binary: clocks add up without drift

  void SetUp() override {
    Logger::Instance().toDebugger = true;
    PathResolver::Instance().SetDataRoot(FixturePath("levelobjects"));
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory& factory = GameObjectFactory::Instance();
    factory.RegisterTags();
    factory.nameIndexes.push_back(&names);
    factory.objectLists.push_back(&objects);
    AIManager::Instance().lists.push_back(&aiList);
    TimerManager::Instance().lists.push_back(&timerList);
    PhysicsManager::Instance().lists.push_back(&physicsList);
    ColliderManager::Instance().PushList(&colliderList);
    ParticleSystemManager::Instance().layers.push_back(&particleLayer);
    Global::camMatrix = Matrix4();
    Global::slowDownTime = false;
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
  }

  void TearDown() override {
    CleanupSystem::Instance().Clear();
    TweenSystem::Instance().Clear();
    GameObjectFactory& factory = GameObjectFactory::Instance();
    factory.ClearTopObjects();  // as the other worlds: no shutdown order between objects to get wrong
    factory.RemoveObjectLists(&names, &objects);
    AIManager::Instance().lists.clear();
    AIManager::Instance().pending.clear();
    TimerManager::Instance().RemoveList(&timerList);
    PhysicsManager::Instance().lists.clear();
    ColliderManager::Instance().RemoveList(&colliderList);
    ParticleSystemManager::Instance().layers.clear();
    Global::slowDownTime = false;
  }

  static GameObject* Spawn(const std::string& prefab, Vector2D at = {}) {
    GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (!object) return nullptr;
    object->SetPositionX(at.x);
    object->SetPositionY(at.y);
    object->InitializeComponents();
    return object;
  }
  static GameObject* Find(const std::string& name) { return GameObjectFactory::Instance().FindByName(name); }
  int CountNamed(const std::string& name) const {
    return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](GameObject* o) { return o->name == name; }));
  }
  static int Hitpoints(const GameObject* object) { return object->GetComponent<BaseStatComponent>()->hitpoint; }
  static PhysicsCom* Body(const GameObject* object) { return object->GetComponent<PhysicsCom>(); }
  static AnimationSpriteCom* Animated(const GameObject* object) { return object->GetComponent<AnimationSpriteCom>(); }
  static bool Queued(const GameObject* object) {
    const auto& pending = CleanupSystem::Instance().pending;
    return std::find(pending.begin(), pending.end(), object) != pending.end();
  }

  // The timer manager's update (new timers join at its end, as in the game).
  static int Steps(float seconds) { return static_cast<int>(std::lround(seconds / kDt)); }
  static void Timers(float seconds) {
    for (int i = Steps(seconds); i > 0; --i) TimerManager::Instance().Update(kDt);
  }
  // The AI pass, the tweens and the sprite ticks of one frame.
  void Frame(float dt = kDt) {
    AIManager::Instance().Update(dt);
    TweenSystem::Instance().Update(dt);
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
  }
  void Frames(float seconds) {
    for (int i = Steps(seconds); i > 0; --i) Frame();
  }
  // Delivers a collision message from `other`, as the collision pass does.
  static void Touch(GameObject* object, GameObject* other) {
    object->PostMessage(0, other, 0);
    object->ProcessMessages();
  }
  static void Post(GameObject* object, int32_t event) {
    object->PostEvent(event, false);
    object->ProcessEvents();
  }
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const std::string& line : FrameTrace::Instance().Take())
      if (line.rfind("sound ", 0) == 0) out.push_back(line.substr(6));
    return out;
  }

  GameObjectFactory::NameIndex names;
  GameObjectFactory::ObjectList objects;
  AIManager::AIList aiList;
  TimerManager::TimerList timerList;
  PhysicsManager::List physicsList;
  ColliderManager::List colliderList;
  ParticleLayer particleLayer;
};

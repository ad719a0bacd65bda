#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/ComponentFactory.h"
#include "engine/FrameTrace.h"
#include "engine/GameEventManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Logger.h"
#include "engine/Random.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/ColliderManager.h"
#include "physics/LineSegment.h"
#include "physics/PhysicsManager.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestPaths.h"

// One loaded scene of small prefabs: the state's lists lent to the factory
// and the systems, and a frame that runs the systems the stats and pickups
// rely on in the engine's order (AI, messages and events, timers, tweens,
// sprite ticks, cleanup).
class StatsTestWorld : public testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    Logger::Instance().toDebugger = true;
    PathResolver::Instance().SetDataRoot(FixturePath("stats"));
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory& factory = GameObjectFactory::Instance();
    factory.RegisterTags();
    factory.nameIndexes.push_back(&names);
    factory.objectLists.push_back(&objects);
    AIManager::Instance().lists.push_back(&aiList);
    TimerManager::Instance().lists.push_back(&timerList);
    PhysicsManager::Instance().lists.push_back(&physicsList);
    ColliderManager::Instance().PushList(&colliderList);
    Global::camMatrix = Matrix4();
    Global::gameHeight = 720;
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
    ScoreManager::Instance().pickups = 0;
    SeedGameRand(1);
  }

  void TearDown() override {
    GameObjectFactory& factory = GameObjectFactory::Instance();
    factory.ShutdownTopObjects();
    factory.RemoveObjectLists(&names, &objects);
    CleanupSystem::Instance().Clear();
    TweenSystem::Instance().Clear();
    AIManager::Instance().lists.clear();
    AIManager::Instance().pending.clear();
    TimerManager::Instance().RemoveList(&timerList);
    PhysicsManager::Instance().lists.clear();
    ColliderManager::Instance().RemoveList(&colliderList);
    FrameTrace::Instance().enabled = false;
  }

  static GameObject* Spawn(const std::string& prefab, Vector2D at = Vector2D()) {
    GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (!object) return nullptr;
    object->InitializeComponents();
    object->SetPositionX(at.x);
    object->SetPositionY(at.y);
    return object;
  }
  // A slash whose stroke crosses `at` at `angle` degrees with `length` units.
  static GameObject* Slash(Vector2D at, float angle, float length = 100.0f, int direction = 0);

  void Frame(float dt = kDt) {
    AIManager::Instance().Update(dt);
    GameEventManager::Instance().Update(dt);
    TimerManager::Instance().Update(dt);
    TweenSystem::Instance().Update(dt);
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
    CleanupSystem::Instance().Update(dt);
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // The collision pass's message, delivered in the next frame.
  void Touch(GameObject* receiver, GameObject* other) {
    receiver->PostMessage(0, other, COALESCE_SAME_OTHER);
    Frame();
  }

  bool Alive(const GameObject* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
  }
  // The sounds traced since the last call, as "path volume".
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
  GameObject* Named(const std::string& name) const {
    for (GameObject* object : objects)
      if (object->name == name) return object;
    return nullptr;
  }
  std::vector<GameObject*> AllNamed(const std::string& name) const {
    std::vector<GameObject*> out;
    for (GameObject* object : objects)
      if (object->name == name) out.push_back(object);
    return out;
  }

  GameObjectFactory::NameIndex names;
  GameObjectFactory::ObjectList objects;
  AIManager::AIList aiList;
  TimerManager::TimerList timerList;
  PhysicsManager::List physicsList;
  ColliderManager::List colliderList;
};

inline GameObject* StatsTestWorld::Slash(Vector2D at, float angle, float length, int direction) {
  GameObject* slash = Spawn("prefab/slash.json", at);
  if (!slash) return nullptr;
  auto* line = static_cast<LineSegment*>(slash->GetComponent<ColliderComponent>()->shapes.front());
  line->angle = angle;
  line->length = length;
  line->SetPosition(at);
  slash->GetComponent<SlashStatComponent>()->direction = direction;
  return slash;
}

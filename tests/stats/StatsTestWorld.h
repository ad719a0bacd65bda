#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/FrameTrace.h"
#include "engine/GameEventManager.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Random.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/LineSegment.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestWorld.h"

// One loaded scene of small prefabs: the state's lists lent to the factory
// and the systems, and a frame that runs the systems the stats and pickups
// rely on in the engine's order (sprite ticks, AI, messages and events,
// tweens, timers, cleanup).
class StatsTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  StatsTestWorld()
      : TestWorld({.data = "stats", .ai = true, .timers = true, .physics = true, .colliders = true, .trace = true}) {}

  void SetUp() override {
    TestWorld::SetUp();
    Global::camMatrix = Matrix4();
    Global::gameHeight = 720;
    ScoreManager::Instance().pickups = 0;
    SeedGameRand(1);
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

  void Step() override { Frame(); }
  void Frame(float dt = kDt) {
    FrameStepper{.plugins = {&AIManager::Instance(), &GameEventManager::Instance(), &TweenSystem::Instance(),
                             &TimerManager::Instance(), &CleanupSystem::Instance()},
                 .sprites = [this](float t) { TickSprites(t); }}
        .Step(dt);
  }
  void TickSprites(float dt) {
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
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
  static std::vector<std::string> Sounds() { return Traced("sound", false); }
  static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return CountPrefix(lines, prefix);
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

#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestWorld.h"

// One loaded level as the level objects see it: the state's object lists lent
// to the factory and one list in each system they register with. Systems are
// stepped by hand, so a test decides what happens in which frame.
class LevelObjectTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 64.0f;  // exact in binary: clocks add up without drift

  // Objects are deleted without a shutdown at the end: no shutdown order
  // between objects to get wrong.
  LevelObjectTestWorld()
      : TestWorld({.data = "levelobjects", .ai = true, .timers = true, .physics = true, .colliders = true,
                   .particles = true, .trace = true, .shutdownObjects = false}) {}

  void SetUp() override {
    TestWorld::SetUp();
    Global::camMatrix = Matrix4();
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
  static int Hitpoints(const GameObject* object) { return object->GetComponent<BaseStatComponent>()->hitpoint; }
  static PhysicsCom* Body(const GameObject* object) { return object->GetComponent<PhysicsCom>(); }
  static AnimationSpriteCom* Animated(const GameObject* object) { return object->GetComponent<AnimationSpriteCom>(); }
  static bool Queued(const GameObject* object) {
    const auto& pending = CleanupSystem::Instance().pending;
    return std::find(pending.begin(), pending.end(), object) != pending.end();
  }

  // `seconds` of the timer manager's updates alone (new timers join at its
  // end, as in the game).
  void TimerSeconds(float seconds) {
    for (int i = FramesIn(seconds); i > 0; --i) FrameStepper{.plugins = {&TimerManager::Instance()}}.Step(kDt);
  }
  // The sprite ticks, the AI pass and the tweens of one frame.
  void Step() override { Frame(); }
  float FrameTime() const override { return kDt; }
  void Frame(float dt = kDt) {
    FrameStepper{.plugins = {&AIManager::Instance(), &TweenSystem::Instance()},
                 .sprites = [this](float t) { TickSprites(t); }}
        .Step(dt);
  }
  void TickSprites(float dt) {
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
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
  static std::vector<std::string> Sounds() { return Traced("sound", false); }
};

/*
 * Runs boss scenes one fixed step at a time. SetUp puts the shared singletons and globals into a
 * known state, and Frame then passes the four managers and the sprite callback to a FrameStepper.
 * Level ends reported by ScoreManager collect in completions, while the static helpers read
 * positions, visible sheets and trace lines for the checks.
 */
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
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/Random.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "render/CameraManager.h"
#include "render/ComplexSpriteComponent.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestWorld.h"

// The boss arena without a gameplay state: the state's lists lent to the
// services, frames of the sprites' animation ticks (whose end callbacks
// sequence the tentacles), AI, tweens, timers and cleanup in the engine's
// order, and small prefabs whose animations last two 0.1 s frames.
class BossTestWorld : public TestWorld {
 protected:
  // Two steps cover one 0.1 s animation frame.
  static constexpr float kDt = 0.05f;

  BossTestWorld()
      : TestWorld({.data = "boss", .ai = true, .timers = true, .physics = true, .particles = true,
                   .input = true, .trace = true}) {}

  void SetUp() override {
    TestWorld::SetUp();
    Global::camMatrix = Matrix4();
    Global::slowDownTime = false;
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
    // The callback captures this fixture, and the singleton outlives it, so it must be cleared
    // before the fixture goes.
    ScoreManager::Instance().levelComplete = nullptr;
    ScoreManager::Instance().Reset();
    TestWorld::TearDown();
  }
  void Step() override { Frame(); }
  float FrameTime() const override { return kDt; }

  void Frame(float dt = kDt) {
    // AI comes before the timers, so the AI acts on a state changed by a timer only in the next
    // frame.
    FrameStepper{.plugins = {&AIManager::Instance(), &TweenSystem::Instance(), &TimerManager::Instance(),
                             &CleanupSystem::Instance()},
                 .sprites = [this](float t) { TickSprites(t); }}
        .Step(dt);
  }
  // Frame is not virtual: a derived class that hides it is not reached from here, only through its
  // own Step override.
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // An end callback may remove objects whose sprites are still to tick.
  void TickSprites(float dt) {
    // Iterates over a copy, since a removal would invalidate iterators into objects; the lookup
    // before each use skips pointers already removed. Objects added meanwhile first tick next
    // frame.
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      if (std::find(objects.begin(), objects.end(), object) != objects.end())
        for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
  }

  // Calls the handler under key 0 directly, so no overlap is needed; at throws if there is none.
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
    // Gives sheet name and play label joined by a colon, or an empty string when no sheet is
    // visible.
    for (const auto& [name, sheet] : t->sheets)
      if (sheet->visible) return name + ":" + sheet->GetPlayLabel();
    return "";
  }
  static std::vector<std::string> Sounds() { return Traced("sound", false); }
  static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return CountPrefix(lines, prefix);
  }

  // One entry per report, so a level end reported twice shows up as two entries.
  std::vector<std::string> completions;
};

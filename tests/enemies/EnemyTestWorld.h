#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AIManager.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "flow/ScoreManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "tests/support/TestWorld.h"

// One loaded state as the systems see it (objects, names, timers, AI), the
// player of the fixtures and a frame of AI, tweens and timers. Physics is not
// stepped: tests place the objects and read the velocities the AI sets.
class EnemyTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  EnemyTestWorld() : TestWorld({.data = "enemies", .ai = true, .timers = true, .logToDebugger = false}) {}

  void SetUp() override {
    TestWorld::SetUp();
    Global::slowDownTime = false;
    Global::deltaTime = kDt;
    Global::gravity = -3500.0f;
    ScoreManager::Instance().kills = 0;

    player = GameObjectFactory::Instance().CreatePrefab("prefab/player.json");
    ASSERT_NE(player, nullptr);
    // Only what its damage entry needs; its own start-up makes the HUD effects.
    move = player->GetComponent<PlayerMoveBehaviour>();
    ASSERT_NE(move, nullptr);
    move->stats = player->GetComponent<BaseStatComponent>();
    move->physics = player->GetComponent<PhysicsCom>();
  }

  void TearDown() override {
    TimerManager::Instance().Update(0.0f);  // pending timers join the list and go with it
    TestWorld::TearDown();
  }

  // The enemy from its fixture, initialised, at `at`, aimed at the player.
  GameObject* MakeEnemy(const std::string& prefab, const Vector2D& at) {
    GameObject* enemy = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (!enemy) return nullptr;
    enemy->InitializeComponents();
    enemy->SetPosition(at);
    AIManager::SetPlayerTarget(enemy);
    return enemy;
  }

  void Frame(float dt = kDt) {
    Global::deltaTime = dt;
    FrameStepper{.plugins = {&AIManager::Instance(), &TweenSystem::Instance(), &TimerManager::Instance()}}.Step(dt);
  }
  void Step() override { Frame(); }

  // Ends the non-looping animation now playing, as the sprite update would.
  static void EndAnimation(GameObject* object, const std::string& name) {
    auto* sprite = object->GetComponent<AnimationSpriteCom>();
    ASSERT_NE(sprite, nullptr);
    Animation* animation = sprite->FindAnimation(name);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->onEnd) << name;
    animation->onEnd();
  }

  static Vector2D Velocity(const GameObject* object) { return object->GetComponent<PhysicsCom>()->velocity; }
  static std::string Playing(const GameObject* object) {
    return object->GetComponent<AnimationSpriteCom>()->GetPlayLabel();
  }
  int PlayerHP() const { return player->GetComponent<BaseStatComponent>()->hitpoint; }
  void ReadyPlayerForHits() { player->GetComponent<BaseStatComponent>()->invulnerable = false; }
  // The player standing on a floor (bottom contact) or in the air.
  void PlayerOnFloor(bool on) {
    AABB* box = player->GetComponent<ColliderComponent>()->GetFirstAABB();
    ASSERT_NE(box, nullptr);
    box->contactSides = on ? 4 : 0;
  }
  int Named(const std::string& name) const { return static_cast<int>(index.count(name)); }
  static std::vector<std::string> Sounds() { return Traced("sound"); }

  GameObjectFactory::NameIndex& index = names;
  AIManager::AIList& ai = aiList;
  GameObject* player = nullptr;
  PlayerMoveBehaviour* move = nullptr;
};

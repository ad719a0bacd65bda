#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/AudioManager.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestWorld.h"

// One loaded state as the player's parts see it (objects, names, timers, AI,
// physics, particles and a sprite layer on a renderer without GL), the
// player of the fixtures with all its components initialised, and a frame
// that runs the sprite animations, the movement, the input latches, tweens
// and timers. Physics is not stepped: tests place the heroine and fake the
// ground contacts.
class PlayerTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  PlayerTestWorld()
      : TestWorld({.data = "player", .ai = true, .timers = true, .physics = true, .particles = true,
                   .input = true, .renderer = true, .spriteLayer = true, .gameSize = true, .trace = true,
                   .logToDebugger = false, .logMask = LOG_INFO | LOG_ERROR}) {}

  void SetUp() override {
    TestWorld::SetUp();
    Global::totalTime = 10.0f;  // well past any first double tap
    Global::deltaTime = kDt;
    Global::cheatsEnabled = false;
    Global::godMode = false;
    Global::slowDownTime = false;
    Global::playerDead = Global::gameOver = false;
    Global::inEditor = false;
    Global::playbackState = Global::PLAYBACK_OFF;

    CameraManager& camera = CameraManager::Instance();
    camera.minX = -5000.0f;
    camera.maxX = 5000.0f;
    camera.inputEnabled = true;
    camera.cinematicActive = false;
  }

  void TearDown() override {
    TimerManager::Instance().Update(0.0f);  // pending timers join the list and go with it
    TestWorld::TearDown();
    EventDispatcher::Instance().ClearAllListeners();
  }

  // The fixture player, every component initialised, standing on the ground.
  GameObject* MakePlayer(const std::string& prefab = "prefab/player.json") {
    player = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (!player) return nullptr;
    player->InitializeComponents();
    move = player->GetComponent<PlayerMoveBehaviour>();
    stats = player->GetComponent<BaseStatComponent>();
    body = player->GetComponent<PhysicsCom>();
    sprite = player->GetComponent<AnimationSpriteCom>();
    collider = player->GetComponent<ColliderComponent>();
    box = collider ? collider->GetFirstAABB() : nullptr;
    return player;
  }

  // One frame with `states` in the gameplay state's update (the movement or
  // the controller): the sprites' animation ticks, then `states`, the input
  // latches, tweens and timers, as the engine runs them.
  void StepWith(const std::function<void(float)>& states, float dt = kDt) {
    FrameStepper{.plugins = {&InputManager::Instance(), &TweenSystem::Instance(), &TimerManager::Instance()},
                 .sprites = [this](float t) {
                   for (SpriteComponent* s : std::vector<SpriteComponent*>(sprites)) s->Update(t);
                 },
                 .states = states}
        .Step(dt);
  }
  // A frame whose input step the test has just made by hand.
  void AfterInput(float dt = kDt) { StepWith(nullptr, dt); }
  // One frame with the movement update as the controller makes it.
  void Frame(float dt = kDt) {
    Global::totalTime += dt;
    Global::deltaTime = dt;
    StepWith([this](float t) {
      if (move) move->Update(t);
    }, dt);
  }
  void Step() override { Frame(); }

  // A tile contact: with `bottom` the box stands on something.
  void Contact(bool bottom = true) {
    box->contactSides = bottom ? SIDE_BOTTOM : SIDE_LEFT;
    move->OnTileContact();
  }
  // Standing on the ground through the frame: the contact arrives before the
  // movement update, as GameEventManager delivers it in the frame before.
  void GroundFrame() {
    Contact(true);
    Frame();
  }
  void GroundFrames(int n) {
    for (int i = 0; i < n; ++i) GroundFrame();
  }

  static std::vector<std::string> Sounds() { return Traced("sound"); }
  int Named(const std::string& name) const { return static_cast<int>(index.count(name)); }
  GameObject* Find(const std::string& name) const {
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
  }

  GameObjectFactory::NameIndex& index = names;
  AIManager::AIList& ai = aiList;

  GameObject* player = nullptr;
  PlayerMoveBehaviour* move = nullptr;
  BaseStatComponent* stats = nullptr;
  PhysicsCom* body = nullptr;
  AnimationSpriteCom* sprite = nullptr;
  ColliderComponent* collider = nullptr;
  AABB* box = nullptr;
};

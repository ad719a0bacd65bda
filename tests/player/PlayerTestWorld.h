#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/ComponentFactory.h"
#include "engine/EventDispatcher.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/InputManager.h"
#include "engine/InputState.h"
#include "engine/Logger.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerMoveBehaviour.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "physics/PhysicsManager.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/GLRenderSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteRegistry.h"
#include "tests/support/TestPaths.h"

// One loaded state as the player's parts see it (objects, names, timers, AI,
// physics, particles and a sprite layer on a renderer without GL), the
// player of the fixtures with all its components initialised, and a frame
// that runs the movement, the input latches, tweens, timers and the sprite
// animations. Physics is not stepped: tests place the heroine and fake the
// ground contacts.
class PlayerTestWorld : public testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    PathResolver::Instance().SetDataRoot(FixturePath("player"));
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
    GameObjectFactory& f = GameObjectFactory::Instance();
    f.nameIndexes.push_back(&index);
    f.objectLists.push_back(&objects);
    TimerManager::Instance().lists.push_back(&timers);
    AIManager::Instance().lists.push_back(&ai);
    PhysicsManager::Instance().PushList(&bodies);
    ParticleSystemManager::Instance().layers.push_back(&particles);
    SpriteRegistry::Instance().renderer = &renderer;
    SpriteRegistry::Instance().AddLayer(sprites);
    InputManager::Instance().SetState(new InputState());

    Global::gameWidth = Global::clientWidth = 1280;
    Global::gameHeight = Global::clientHeight = 720;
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

    log.levelMask = LOG_INFO | LOG_ERROR;
    log.file.open(logDir.File("log.txt"));
    Logger::Instance().AddSink(&log);
    FrameTrace::Instance().enabled = true;
    FrameTrace::Instance().Take();
  }

  void TearDown() override {
    GameObjectFactory& f = GameObjectFactory::Instance();
    TimerManager& t = TimerManager::Instance();
    t.Update(0.0f);
    f.ShutdownTopObjects();
    f.RemoveObjectLists(&index, &objects);
    t.ClearCurrentList();
    t.RemoveList(&timers);
    t.startIndex = 0;
    auto& lists = AIManager::Instance().lists;
    lists.erase(std::remove(lists.begin(), lists.end(), &ai), lists.end());
    AIManager::Instance().pending.clear();
    PhysicsManager::Instance().RemoveList(&bodies);
    PhysicsManager::Instance().startIndex = 0;
    ParticleSystemManager::Instance().RemoveLayer(&particles);
    ParticleSystemManager::Instance().startIndex = 0;
    SpriteRegistry::Instance().RemoveLayer(sprites);
    SpriteRegistry::Instance().renderer = nullptr;
    TweenSystem::Instance().Clear();
    EventDispatcher::Instance().ClearAllListeners();
    FrameTrace::Instance().enabled = false;
    Logger::Instance().sinks.clear();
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

  // The rest of a frame after the input step: input latches, tweens, timers
  // and the sprites' animation ticks, as the engine runs them.
  void AfterInput(float dt = kDt) {
    InputManager::Instance().Update(dt);
    TweenSystem::Instance().Update(dt);
    TimerManager::Instance().Update(dt);
    for (SpriteComponent* s : std::vector<SpriteComponent*>(sprites)) s->Update(dt);
  }
  // One frame with the movement update as the controller makes it.
  void Frame(float dt = kDt) {
    Global::totalTime += dt;
    Global::deltaTime = dt;
    if (move) move->Update(dt);
    AfterInput(dt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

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

  static InputState& Keys() { return *InputManager::Instance().state; }
  static void Press(int key) {
    Keys().down[key] = 1;
    Keys().latched[key] = 0;
  }
  static void Release(int key) {
    Keys().down[key] = 0;
    Keys().latched[key] = 1;
  }

  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const std::string& line : FrameTrace::Instance().Take()) {
      if (line.rfind("sound ", 0) == 0) out.push_back(line);
    }
    return out;
  }
  static int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  std::string LogText() {
    log.file.flush();
    std::ifstream in(logDir.File("log.txt"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  int Named(const std::string& name) const { return static_cast<int>(index.count(name)); }
  GameObject* Find(const std::string& name) const {
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
  }

  GameObjectFactory::NameIndex index;
  GameObjectFactory::ObjectList objects;
  TimerManager::TimerList timers;
  AIManager::AIList ai;
  PhysicsManager::List bodies;
  ParticleLayer particles;
  std::vector<SpriteComponent*> sprites;
  GLRenderSystem renderer;
  TempDir logDir;
  LogSink log;

  GameObject* player = nullptr;
  PlayerMoveBehaviour* move = nullptr;
  BaseStatComponent* stats = nullptr;
  PhysicsCom* body = nullptr;
  AnimationSpriteCom* sprite = nullptr;
  ColliderComponent* collider = nullptr;
  AABB* box = nullptr;
};

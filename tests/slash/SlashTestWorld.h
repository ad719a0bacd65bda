/*
 * Drives the player's slash and focus components in a small running level and reads their state
 * back. SetUp builds the world and puts the shared globals in a known state, SpawnPlayer fills the
 * component pointers, and Stroke and Frame then move things forward. Strokes enter by direct calls
 * on the slash component, not through input devices; results come from its records, its two timers
 * and the events gathered in focusEvents. Stroke, Record and the timer queries dereference slash
 * unchecked, so SpawnPlayer has to succeed first.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/AIManager.h"
#include "engine/CleanupSystem.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "gameplay/PlayerSlowTimeBehaviour.h"
#include "physics/ColliderComponent.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestWorld.h"

// A level as the player's strokes see it: a copy of a fixture data folder
// (the slash log is written into it), the state lists lent to the factory and
// the systems, and frames run in the engine's order with the sprites ticked
// the way the renderer ticks them.
class SlashTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  SlashTestWorld()
      : TestWorld({.data = {}, .copyData = true, .ai = true, .timers = true, .physics = true, .colliders = true}) {}

  virtual std::string Fixture() const { return "slash/full"; }

  void SetUp() override {
    // Filled in here because a virtual call made from the constructor would not reach a derived
    // fixture's Fixture().
    setup.data = Fixture();
    TestWorld::SetUp();
    // These globals outlive the fixture, so a test that ends in the middle of focus would
    // otherwise pass its state on to the next one.
    Global::camMatrix = Matrix4();
    Global::slowDownTime = false;
    Global::slashLocked = false;
    Global::focusActive = false;
    // The handler captures this, so TearDown has to remove it while the fixture still exists.
    focusListener = EventDispatcher::Instance().AddListener<bool>(
        [this](const bool& on) { focusEvents.push_back(on); }, 1);
  }

  void TearDown() override {
    EventDispatcher::Instance().RemoveListener<bool>(focusListener);
    TestWorld::TearDown();
  }
  void Step() override { Frame(); }

  // The level's objects go, the player's components with them.
  void DestroyAll() {
    GameObjectFactory& factory = GameObjectFactory::Instance();
    // ShutdownTopObjects acts on the topmost list, so nothing is done unless that list is this
    // world's own. Afterwards player, slash, focus and stats must not be used until SpawnPlayer
    // sets them again.
    if (factory.objectLists.empty() || factory.objectLists.back() != &objects) return;
    factory.ShutdownTopObjects();
  }

  static GameObject* Spawn(const std::string& prefab, Vector2D at = {}) {
    GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (!object) return nullptr;
    object->InitializeComponents();
    object->SetPosition(at);
    return object;
  }

  void SpawnPlayer() {
    player = Spawn("prefab/player.json");
    ASSERT_NE(player, nullptr);
    slash = player->GetComponent<PlayerSlashBehaviour>();
    focus = player->GetComponent<PlayerSlowTimeBehaviour>();
    stats = player->GetComponent<BaseStatComponent>();
    ASSERT_NE(slash, nullptr);
    ASSERT_NE(focus, nullptr);
    Frame();  // the level has run a frame: the player's timers are in their list
  }

  void Frame(float dt = kDt) {
    FrameStepper{.plugins = {&ColliderManager::Instance(), &AIManager::Instance(), &TweenSystem::Instance(),
                             &TimerManager::Instance(), &CleanupSystem::Instance()},
                 .sprites = [this](float t) { TickSprites(t); }}
        .Step(dt);
  }
  void TickSprites(float dt) {
    // Iterates over a copy, so a sprite update that adds an object to the level cannot invalidate
    // the loop.
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
  }

  // A whole stroke in one go: press, one drag frame, release.
  void Stroke(Vector2D from, Vector2D to) {
    // No frame runs between the three calls, so the timers and fades started by the release have
    // not advanced when this returns.
    slash->Begin(from);
    slash->Drag(to);
    slash->Release(to);
  }

  // A negative index means the current record; at() throws on an index outside the pool.
  SlashRecord& Record(int i = -1) { return slash->records.at(i < 0 ? slash->currentRecord : i); }
  static GameObject* SlashObject(const SlashRecord& r) { return r.collider ? r.collider->GetOwner() : nullptr; }
  // Returns positions in r.lines, which the tests compare with the LINE_ constants.
  static std::vector<int> VisibleLines(const SlashRecord& r) {
    std::vector<int> out;
    for (size_t i = 0; i < r.lines.size(); ++i)
      if (r.lines[i]->visible) out.push_back(static_cast<int>(i));
    return out;
  }
  static std::vector<int> VisibleEffects(const SlashRecord& r) {
    std::vector<int> out;
    for (size_t i = 0; i < r.effects.size(); ++i)
      if (r.effects[i]->visible) out.push_back(static_cast<int>(i));
    return out;
  }
  // Positions follow the partner's sprite order and are compared with the POSE_ constants. The
  // record must have a partner, as it is not checked here.
  static std::vector<int> VisiblePartner(const SlashRecord& r) {
    std::vector<int> out;
    const auto sprites = r.partner->GetSpriteComponents();
    for (size_t i = 0; i < sprites.size(); ++i)
      if (sprites[i]->visible) out.push_back(static_cast<int>(i));
    return out;
  }
  bool CooldownRunning() const { return slash->cooldownTimer->IsRunning(); }
  bool PollRunning() const { return slash->damagePollTimer->IsRunning(); }

  GameObject* player = nullptr;
  PlayerSlashBehaviour* slash = nullptr;
  PlayerSlowTimeBehaviour* focus = nullptr;
  BaseStatComponent* stats = nullptr;
  std::vector<bool> focusEvents;
  int32_t focusListener = -1;
};

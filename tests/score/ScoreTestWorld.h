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
#include "flow/ScoreManager.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestWorld.h"

// One loaded scene as the score manager sees it: the state's object lists lent
// to the factory, one list of the level in each system the doors freeze, and
// the sprites ticked before every update the way the renderer ticks them.
class ScoreTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  ScoreTestWorld()
      : TestWorld({.data = {}, .ai = true, .timers = true, .physics = true, .particles = true, .input = true, .trace = true,
                   .shutdownObjects = false}) {}

  void SetUp() override {
    setup.data = DataFolder();
    TestWorld::SetUp();
    Global::camMatrix = Matrix4();
    score.Reset();
    score.hasCheckpoint = nullptr;
    score.revivePlayer = nullptr;
  }

  void TearDown() override {
    score.Reset();
    TestWorld::TearDown();
  }

  virtual std::string DataFolder() const { return "score"; }

  static AnimationSpriteCom* Animated(const GameObject* object) {
    return object ? object->GetComponent<AnimationSpriteCom>() : nullptr;
  }
  static SpriteComponent* Sprite(const GameObject* object) {
    if (!object) return nullptr;
    const auto sprites = object->GetSpriteComponents();
    return sprites.empty() ? nullptr : sprites.front();
  }
  static float X(const GameObject* object) { return object->GetPosition().x; }

  // A gameplay level start: the player objects and covers are in the level,
  // then Init and the doors as the gameplay state calls them.
  void StartLevel(const std::string& revivePrefab = "prefab/revive.json") {
    Spawn("prefab/LoadFront.json");
    Spawn("prefab/LoadBack.json");
    player = Spawn("prefab/player.json");
    revive = revivePrefab.empty() ? nullptr : Spawn(revivePrefab);
    score.revivePlayer = [this] {
      ++reviveCalls;
      if (checkpoint) {
        Animated(revive)->Play("revive", true, true);
      }
    };
    score.hasCheckpoint = [this] { return checkpoint; };
    score.Init();
    score.CreateDoors(false);
  }

  // One frame: the sprites' animation ticks, then the manager's update in
  // the gameplay state's.
  void Frame(float dt = kDt) {
    FrameStepper{.sprites = [this](float t) { TickSprites(t); }, .states = [this](float t) { score.Update(t); }}
        .Step(dt);
  }
  void Step() override { Frame(); }
  void TickSprites(float dt) {
    const std::vector<GameObject*> now = objects;
    for (GameObject* object : now)
      for (SpriteComponent* sprite : object->GetSpriteComponents()) sprite->Update(dt);
  }
  // Frames until the step leaves `step` (at most `limit`); the frames run.
  int RunStep(int32_t step, float dt = kDt, int limit = 100000) {
    int frames = 0;
    while (score.step == step && frames < limit) {
      Frame(dt);
      ++frames;
    }
    return frames;
  }

  // The sounds started since the last call.
  static std::vector<std::string> Sounds() { return Traced("sound", false); }
  static int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  ScoreManager& score = ScoreManager::Instance();
  GameObject* player = nullptr;
  GameObject* revive = nullptr;
  bool checkpoint = false;
  int reviveCalls = 0;
};

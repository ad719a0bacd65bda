#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AIComponent.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/FrameTrace.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Random.h"
#include "engine/Global.h"
#include "flow/GameState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerState.h"
#include "physics/PhysicsCom.h"
#include "platform/MessageQueue.h"
#include "platform/PathResolver.h"
#include "platform/WindowMessage.h"
#include "render/AnimationSpriteCom.h"
#include "render/CameraManager.h"
#include "render/Renderer.h"
#include "tests/support/LiveGame.h"

// The whole game on the shipped data in the gameplay state, played only
// through window messages as a person plays it: keys to walk and jump, mouse
// strokes aimed at what the test sees in the world. With KIRIBANE_SHOTS set
// to a folder (and a display, KIRIBANE_HEADLESS=0) Shot() writes pictures.
class ShippedLevelRun : public testing::Test {
 protected:
  static constexpr float kDt = LiveGame::kDt;
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;
  static constexpr int kEnemyTag = 1;
  static constexpr int kKeyD = 0x44, kKeyA = 0x41, kKeyW = 0x57;

  void SetUp() override {
    SeedGameRand(1);  // each run plays the same, whatever ran before it in the process
    game = std::make_unique<LiveGame>(width, height, LiveGame::Start::Gameplay);
    game->RecordTrace();
    state = LiveGame::Game();
  }
  void TearDown() override { game.reset(); }

  static void Post(WindowMessageKind kind, uint64_t w = 0, int64_t l = 0) { LiveGame::Post(kind, w, l); }
  void Frame() { game->Frame(); }
  void Frames(int n) { game->Frames(n); }
  template <typename Done>
  RunResult RunUntil(Done done, int limit) {
    return game->RunUntil(done, limit);
  }
  void Shot(const std::string& name) {
    const char* dir = std::getenv("KIRIBANE_SHOTS");
    Renderer* renderer = Engine::Instance().renderer;
    if (dir && renderer) renderer->SaveScreenshot(std::string(dir) + "/" + name + ".png");
  }

  // A level from the start, with the heroine under control.
  void Level(const std::string& file) {
    ASSERT_NE(state, nullptr);
    state->GoToLevel(file);
    ASSERT_TRUE(RunUntil(
        [&] {
          return state->player && state->playerState && CameraManager::Instance().inputEnabled &&
                 state->playerState->inputState == PLAYER_INPUT_IDLE && !Global::playerDead && game->frame > 240;
        },
        900))
        << EngineServices::DescribeStates();
    // These runs look at what her strokes, the enemies and the arenas do, not
    // at how long she lasts against the shipped balance, which a player who
    // takes every hit does not survive: she has hit points for the whole run.
    if (auto* stats = Player()->GetComponent<BaseStatComponent>()) stats->hitpoint = stats->maxHitpoint = kRunHitpoints;
  }
  static constexpr int kRunHitpoints = 100;

  GameObject* Player() const { return state ? state->player : nullptr; }
  Vector2D PlayerAt() const { return Player() ? Player()->GetPosition() : Vector2D(); }
  int PlayerHP() const { return Player()->GetComponent<BaseStatComponent>()->hitpoint; }

  // Client pixels of a world point in the current view.
  static void ClientOf(const Vector2D& world, int& x, int& y) {
    const float s = static_cast<float>(Global::gameWidth) / static_cast<float>(Global::clientWidth);
    const float vx = world.x + Global::camMatrix.m[3];
    const float vy = world.y + Global::camMatrix.m[7];
    x = static_cast<int>(std::lround(vx / s + Global::clientWidth / 2));
    y = static_cast<int>(std::lround(Global::clientHeight / 2 - vy / s));
  }
  void MouseTo(const Vector2D& world) {
    int x = 0, y = 0;
    ClientOf(world, x, y);
    Post(WindowMessageKind::MouseMove, 0, MakeMouseLParam(x, y));
  }
  void Key(int vk, bool down) { Post(down ? WindowMessageKind::KeyDown : WindowMessageKind::KeyUp, vk); }

  // One stroke from `a` to `b` (world points taken now), dragged over four
  // frames, then the slash's cool-down.
  void Stroke(const Vector2D& a, const Vector2D& b) {
    ReleaseWalk();
    MouseTo(a);
    Frame();
    Post(WindowMessageKind::LButtonDown);
    Frame();
    for (int k = 1; k <= 4; ++k) {
      MouseTo(a + (b - a) * (k / 4.0f));
      Frame();
    }
    Post(WindowMessageKind::LButtonUp);
    Frames(14);
    ++strokes;
  }
  // An upward stroke through the middle of `target`'s box, led by its speed.
  void StrokeUpThrough(GameObject* target, float below = 140.0f, float above = 160.0f) {
    Vector2D at = target->GetPosition();
    if (auto* body = target->GetComponent<PhysicsCom>()) at = at + body->velocity * 0.1f;
    Stroke(Vector2D(at.x, at.y - below), Vector2D(at.x + 4.0f, at.y + above));
  }

  // Walks (holding the key) until the heroine is within `near` of x.
  bool WalkTo(float x, float near = 40.0f, int limit = 1200) {
    const bool right = x > PlayerAt().x;
    const int vk = right ? kKeyD : kKeyA;
    Key(vk, true);
    const bool ok = RunUntil([&] { return std::fabs(PlayerAt().x - x) < near || Global::playerDead; }, limit).met;
    Key(vk, false);
    Frame();
    return ok;
  }

  // The enemy nearest to her that a player sees on screen and can cut (not
  // still under ground or in its shell), leaving out `spared`; or null.
  GameObject* NearestTarget(const std::function<bool(GameObject*)>& spared = nullptr) const {
    const float cx = CameraManager::Instance().CameraX();
    const float cy = -Global::camMatrix.m[7];
    GameObject* nearest = nullptr;
    for (GameObject* e : Enemies()) {
      const Vector2D at = e->GetPosition();
      if (e->GetComponent<BaseStatComponent>()->invulnerable || (spared && spared(e))) continue;
      if (std::fabs(at.x - cx) > 600.0f || std::fabs(at.y - cy) > 330.0f) continue;
      if (!nearest || std::fabs(at.x - PlayerAt().x) < std::fabs(nearest->GetPosition().x - PlayerAt().x)) {
        nearest = e;
      }
    }
    return nearest;
  }
  // Eight frames of walking toward `vk`, jumping when she has not got on (a
  // step, a ledge or a pit's far edge in the way) or is below her floor.
  // The key stays held from step to step (tapping it again would dash).
  void Walk(int vk, float floorY) {
    const float from = PlayerAt().x;
    if (heldKey != vk) {
      ReleaseWalk();
      Key(vk, true);
      heldKey = vk;
    }
    Frames(8);
    if (std::fabs(PlayerAt().x - from) < 4.0f || PlayerAt().y < floorY - 40.0f) {
      Key(kKeyW, true);
      Frames(6);
      Key(kKeyW, false);
      Frames(10);
    }
  }
  void ReleaseWalk() {
    if (heldKey) Key(heldKey, false);
    heldKey = 0;
  }
  // One step of a player going right through the level: cut the nearest
  // enemy on screen (but the spared), else walk on (toward the far side of
  // a held ambush when its enemies are there).
  void PlayStep(float floorY, const std::function<bool(GameObject*)>& spared = nullptr) {
    const CameraManager& camera = CameraManager::Instance();
    if (GameObject* target = NearestTarget(spared); target && camera.inputEnabled) {
      StrokeUpThrough(target);
      return;
    }
    int vk = kKeyD;
    for (GameObject* e : Enemies()) {
      const float dx = e->GetPosition().x - PlayerAt().x;
      if (camera.ambushLock && std::fabs(dx) > 250.0f && !(spared && spared(e))) vk = dx > 0.0f ? kKeyD : kKeyA;
    }
    Walk(vk, floorY);
  }

  static bool Alive(GameObject* o) {
    const auto* stats = o ? o->GetComponent<BaseStatComponent>() : nullptr;
    return stats && stats->hitpoint > 0;
  }
  // The live enemies of the level whose object is named `name` (all with "").
  std::vector<GameObject*> Enemies(const std::string& name = "") const {
    std::vector<GameObject*> out;
    for (GameObject* o : state->objects) {
      if (o && o->tag == kEnemyTag && (name.empty() || o->name == name) && Alive(o) &&
          o->GetComponent<BaseStatComponent>()) {
        out.push_back(o);
      }
    }
    return out;
  }
  static std::string Playing(GameObject* o) {
    auto* sprite = o ? o->GetComponent<AnimationSpriteCom>() : nullptr;
    return sprite ? sprite->GetPlayLabel() : "";
  }
  bool TraceHas(const std::string& text) const { return game->TraceHas(text); }

  // The window the run opens (a fixture may set another in its constructor).
  int width = kWidth;
  int height = kHeight;
  // Its frames, its trace and a check after every frame (game->afterFrame).
  std::unique_ptr<LiveGame> game;
  GameState* state = nullptr;
  int strokes = 0;
  int heldKey = 0;  // the walking key Walk holds down
};

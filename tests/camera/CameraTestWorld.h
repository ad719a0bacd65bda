#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/TransformComponent.h"
#include "render/CameraManager.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestWorld.h"

// One loaded gameplay level as the camera sees it: the state's object lists
// lent to the factory, a 1280-wide game, limits [0, 8000], the player at
// (x, 0) and the camera set up the way the gameplay state does it.
class CameraTestWorld : public TestWorld {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  CameraTestWorld() : TestWorld({.data = "camera", .registerAll = false, .shutdownObjects = false}) {}

  void SetUp() override {
    TestWorld::SetUp();
    ComponentFactory::Instance().Register<TransformComponent>("TransformComponent");
    Global::gameWidth = 1280;
    Global::gameHeight = 720;
    Global::isCameraShake = true;
    Global::camMatrix = Matrix4();
    Global::cameraMin = Vector2D(0.0f, 0.0f);
    Global::cameraMax = Vector2D(8000.0f, 0.0f);
  }

  void TearDown() override {
    CameraManager::Instance().Clear();
    TestWorld::TearDown();
  }

  // Player first, then the camera, as the gameplay state's level start does.
  void StartLevel(float playerX) {
    player = MakeObject("Player", playerX, 0.0f);
    Global::camMatrix.At(1, 3) = -200.0f;
    CameraManager::Instance().InitLevel();
  }

  GameObject* MakeObject(const std::string& name, float x, float y, int sprites = 0) {
    auto* object = new GameObject();
    object->name = name;
    auto* transform = new TransformComponent();
    transform->position.x = x;
    transform->position.y = y;
    transform->UpdateMatrix();
    object->AddComponent(transform);
    for (int i = 0; i < sprites; ++i) object->AddComponent(new SpriteComponent());
    GameObjectFactory::Instance().AddObject(object);
    return object;
  }

  // The camera's update, in the gameplay state's.
  static void Frame(float dt = kDt) {
    FrameStepper{.states = [](float t) { CameraManager::Instance().Update(t); }}.Step(dt);
  }
  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  void Step() override { Frame(); }

  static float CameraX() { return -Global::camMatrix.At(0, 3); }
  static float CameraY() { return -Global::camMatrix.At(1, 3); }

  GameObject* player = nullptr;
};

/*
 * Tests the component factory with only the engine's own creators registered: which names it
 * knows, which types and defaults come out, and what happens on an unknown name. One test goes on
 * to build a whole prefab through the object factory. The component factory is a single shared
 * instance, so each test calls RegisterCreators itself and does not depend on another having run
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/TransformComponent.h"
#include "ObjectTestSupport.h"
#include "physics/PhysicsCom.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestPaths.h"

// The engine alone: no game is wired into these tests.
namespace {

TEST(ComponentFactory, EngineRegistersItsOwnComponentsWithoutAGame) {
  ComponentFactory& f = ComponentFactory::Instance();
  f.RegisterCreators();
  // The comparison at the end is exact both ways, so a new engine component has to be added here
  // too.
  const std::set<std::string> own = {"PhysicsComponent",   "SpriteComponent",
                                     "AnimationSpriteComponent", "TransformComponent",
                                     "ColliderComponent",  "DynamicTransformComponent",
                                     "AIComponent",        "ScrollingComponent",
                                     "InfiniteScrollingComponent", "ComplexSpriteComponent",
                                     "TileMapComponent",   "DebugRectComponent",
                                     "SpherePS",           "ConePS"};
  std::set<std::string> registered;
  for (const auto& [name, creator] : f.creators) {
    registered.insert(name);
    std::unique_ptr<BaseComponent> c(f.Create(name));
    EXPECT_NE(c, nullptr) << name;
    EXPECT_EQ(creator->name, name);
  }
  EXPECT_EQ(registered, own);

  std::unique_ptr<BaseComponent> physics(f.Create("PhysicsComponent"));
  // The registered name differs from the class name, so the check is on the type of the object
  // made, which typeid gives for a dereferenced base pointer.
  EXPECT_EQ(typeid(*physics), typeid(PhysicsCom));
  std::unique_ptr<BaseComponent> animated(f.Create("AnimationSpriteComponent"));
  EXPECT_EQ(typeid(*animated), typeid(AnimationSpriteCom));
}

TEST(ComponentFactory, EngineAloneLoadsAShippedPrefabOfItsComponents) {
  UseDataFolder(ShippedDataFolder());
  ComponentFactory::Instance().RegisterCreators();
  // Lends the factory an object list and name index before the prefab is made, and deletes the
  // listed objects at the end, so the test doesn't delete rect.
  TestState state;
  GameObject* rect = GameObjectFactory::Instance().CreatePrefab("prefab/BlackRect.json");
  ASSERT_NE(rect, nullptr);
  auto* transform = rect->GetComponent<TransformComponent>();
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->scale, Vector2D(1, 1));
  auto* sprite = rect->GetComponent<SpriteComponent>();
  ASSERT_NE(sprite, nullptr);
  // The size sits in the sprite's own matrix, while the transform's scale stays 1.
  EXPECT_EQ(sprite->modelView.m[0], 4000.0f);
  EXPECT_EQ(rect->components.size(), 2u);
}

TEST(ComponentFactory, UnknownNamesAreReportedEachTime) {
  ComponentFactory& f = ComponentFactory::Instance();
  f.RegisterCreators();
  for (const char* name : {"PhysicsCom", "physicscomponent", "SpriteComponent ", ""}) {
    // Each pass needs its own capture, started before the call and ended by reading it, so that
    // one name's report can't stand in for another's.
    testing::internal::CaptureStderr();
    EXPECT_EQ(f.Create(name), nullptr) << name;
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("Assertion 'creator' failed in ComponentFactory.cpp"), std::string::npos) << report;
    EXPECT_NE(report.find("Creator doesn't exist!"), std::string::npos);
  }
}

TEST(ComponentFactory, NewComponentsStartAtTheirDefaults) {
  ComponentFactory& f = ComponentFactory::Instance();
  f.RegisterCreators();
  std::unique_ptr<BaseComponent> p(f.Create("PhysicsComponent"));
  auto* body = static_cast<PhysicsCom*>(p.get());
  EXPECT_EQ(body->mass, 1.0f);
  EXPECT_TRUE(body->enabled);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(body->parentMatrix, nullptr);
}

}  // namespace

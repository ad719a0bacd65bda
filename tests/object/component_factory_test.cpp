#include <gtest/gtest.h>

#include <memory>

#include "engine/ComponentFactory.h"
#include "engine/DynamicTransformComponent.h"
#include "gameplay/BaseStatComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

namespace {

TEST(ComponentFactory, RegistersSixtyNamesAndCreatesTheirClasses) {
  ComponentFactory& f = ComponentFactory::Instance();
  f.RegisterCreators();
  EXPECT_EQ(f.creators.size(), 60u);
  f.RegisterCreators();  // again: replaced, not doubled
  EXPECT_EQ(f.creators.size(), 60u);

  for (const auto& [name, creator] : f.creators) {
    std::unique_ptr<BaseComponent> c(f.Create(name));
    EXPECT_NE(c, nullptr) << name;
    EXPECT_EQ(creator->name, name);
  }

  std::unique_ptr<BaseComponent> physics(f.Create("PhysicsComponent"));
  EXPECT_EQ(typeid(*physics), typeid(PhysicsCom));
  std::unique_ptr<BaseComponent> animated(f.Create("AnimationSpriteComponent"));
  EXPECT_EQ(typeid(*animated), typeid(AnimationSpriteCom));

  std::unique_ptr<BaseComponent> a(f.Create("BaseStatComponent"));
  std::unique_ptr<BaseComponent> b(f.Create("BaseStatComponent"));
  EXPECT_NE(a.get(), b.get());
}

TEST(ComponentFactory, UnknownNamesAreReportedEachTime) {
  ComponentFactory& f = ComponentFactory::Instance();
  f.RegisterCreators();
  for (const char* name : {"PhysicsCom", "physicscomponent", "SpriteComponent ", ""}) {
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
  std::unique_ptr<BaseComponent> s(f.Create("BaseStatComponent"));
  auto* stats = static_cast<BaseStatComponent*>(s.get());
  EXPECT_EQ(stats->hitpoint, 0);
  EXPECT_EQ(stats->moveSpeed, 0.0f);
  EXPECT_FALSE(stats->playSoundOnDeath);
  EXPECT_TRUE(stats->onDeathSoundFile.empty());
  EXPECT_EQ(stats->owner, nullptr);
  EXPECT_EQ(stats->room, nullptr);

  std::unique_ptr<BaseComponent> p(f.Create("PhysicsComponent"));
  auto* body = static_cast<PhysicsCom*>(p.get());
  EXPECT_EQ(body->mass, 1.0f);
  EXPECT_TRUE(body->enabled);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(body->parentMatrix, nullptr);
}

}  // namespace

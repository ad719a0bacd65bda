#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/KappaMeleeAI.h"
#include "engine/AIComponent.h"
#include "engine/ChatRoom.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/TransformComponent.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerChaseBehaviour.h"
#include "physics/PhysicsCom.h"
#include "platform/PathResolver.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"
#include "tests/object/ObjectTestSupport.h"
#include "tests/support/TestPaths.h"

// The component table with the game wired in: the engine's own names and the
// game's, as the program starts.
namespace {

TEST(GameComponentTable, RegistersSixtyNamesAndCreatesTheirClasses) {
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

TEST(GameComponentTable, NewGameComponentsStartAtTheirDefaults) {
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
}

TEST(GameComponentLookup, LookupAnswersTheFirstAddedComponentOfTheExactClass) {
  GameObject object;
  auto* first = new Probe(nullptr, "first");
  auto* derived = new OtherProbe(nullptr, "derived");
  auto* second = new Probe(nullptr, "second");
  object.AddComponent(first);
  object.AddComponent(derived);
  object.AddComponent(second);

  EXPECT_EQ(object.GetComponent<Probe>(), first);
  EXPECT_EQ(object.GetComponent<OtherProbe>(), derived);
  const auto [begin, end] = object.GetComponents<Probe>();
  ASSERT_EQ(end - begin, 2);
  EXPECT_EQ(*begin, first);
  EXPECT_EQ(*(begin + 1), second);
  EXPECT_EQ(first->GetOwner(), &object);
  // A third of the class, after another class's: still in the order added.
  auto* third = new Probe(nullptr, "third");
  object.AddComponent(new OtherProbe(nullptr, "derived again"));
  object.AddComponent(third);
  const auto [from, to] = object.GetComponents<Probe>();
  ASSERT_EQ(to - from, 3);
  EXPECT_EQ(std::vector<BaseComponent*>(from, to), (std::vector<BaseComponent*>{first, second, third}));
  EXPECT_EQ(object.GetComponent<Probe>(), first);

  const auto none = object.GetComponents<TransformComponent>();
  EXPECT_EQ(none.first, none.second);
  EXPECT_EQ(object.GetComponent<TransformComponent>(), nullptr);

  // A behaviour derived from AIComponent is not an AIComponent by exact class.
  object.AddComponent(new PlayerChaseBehaviour());
  EXPECT_EQ(object.GetComponent<AIComponent>(), nullptr);
  EXPECT_NE(object.GetComponent<PlayerChaseBehaviour>(), nullptr);
}

class GamePrefab : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDataFolder(KIRIBANE_FIXTURE_DIR "/prefab");
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
  }
  GameObjectFactory& factory = GameObjectFactory::Instance();
};

TEST_F(GamePrefab, LoadsComponentsInOrderWithTheirProperties) {
  TestState state;
  GameObject* player = factory.CreatePrefab("player.json");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->name, "Player");
  EXPECT_EQ(player->tag, 2);
  EXPECT_EQ(player->src, "player.json");
  ASSERT_EQ(player->components.size(), 4u);
  EXPECT_EQ(player->components[0]->name, "SpriteComponent");
  EXPECT_EQ(player->components[0]->GetOwner(), player);

  // The first added sprite answers the lookup; both are sprites of the object.
  auto* sprite = player->GetComponent<SpriteComponent>();
  ASSERT_EQ(sprite, player->components[0]);
  EXPECT_EQ(sprite->textureName, "missing.png");
  EXPECT_EQ(player->GetSpriteComponents().size(), 2u);

  // The sprite comes before the transform in "data" and is still linked to it.
  auto* transform = player->GetComponent<TransformComponent>();
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(sprite->parentMatrix, &transform->matrix);
  EXPECT_EQ(sprite->transform, transform);
  Matrix4 world;
  sprite->GetWorldMatrix(world);
  EXPECT_FLOAT_EQ(world.m[3], 10.0f);
  EXPECT_FLOAT_EQ(world.m[0], 128.0f);  // parent scale 2 x sprite width 64

  auto* stats = player->GetComponent<BaseStatComponent>();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->hitpoint, 1234567);  // a whole JSON number reaches the int setter intact
  EXPECT_EQ(stats->maxEnergy, 2);  // "Energy" is the capacity; every object starts empty
  EXPECT_EQ(stats->energy, 0);
  EXPECT_TRUE(stats->playSoundOnDeath);
  EXPECT_EQ(stats->onDeathSoundFile, "die.wav");
  EXPECT_EQ(stats->damage, 0);  // missing key

  // Every component joined the object's room under its name.
  ASSERT_NE(player->chatRoom, nullptr);
  EXPECT_EQ(player->chatRoom->members.size(), 3u);
  EXPECT_EQ(player->chatRoom->members["SpriteComponent"], player->components[3]);  // the later one replaces
  EXPECT_EQ(stats->room, player->chatRoom);

  EXPECT_EQ(state.objects, (GameObjectFactory::ObjectList{player}));
  EXPECT_EQ(factory.FindByName("Player"), player);
}

TEST_F(GamePrefab, ReadsEnemyKeysByTypeCode) {
  TestState state;
  GameObject* kappa = factory.LoadPrefab("enemy.json");
  ASSERT_NE(kappa, nullptr);
  EXPECT_EQ(kappa->tag, 1);
  auto* ai = kappa->GetComponent<KappaMeleeAI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->energyRecovery, 3);
  EXPECT_FLOAT_EQ(ai->attackDuration, 0.5f);
  EXPECT_FALSE(ai->dropOrb);  // the number 2 is not true
  auto* body = kappa->GetComponent<PhysicsCom>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->velocity, Vector2D(3, 0));
  EXPECT_TRUE(body->useGravity);
  EXPECT_EQ(kappa->GetComponent<TransformComponent>()->position, Vector3D(1, 2, 0));
  // LoadPrefab does not link.
  EXPECT_EQ(body->parentMatrix, nullptr);
}

}  // namespace

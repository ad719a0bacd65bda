#include "gameplay/BaseStatComponent.h"
#include "gameplay/PlayerSlashBehaviour.h"
#include "gameplay/SlashStatComponent.h"
#include "physics/ColliderComponent.h"
#include "render/AnimationSpriteCom.h"
#include "tests/enemies/ShippedLevelRun.h"

namespace {

// The first tree of level 1-1 cut as a player cuts it: a stroke across its
// trunk deals the slash's length damage, which for the shipped slash is its
// most for any stroke a player draws and more than the tree's hit points. It
// falls, loses its trunk box and lies there as ground.
using ShippedTreeTest = ShippedLevelRun;

TEST_F(ShippedTreeTest, OneStrokeFellsTheTreeIntoGround) {
  Level("prefab/level1_1.json");
  GameObject* tree = nullptr;
  for (GameObject* o : state->objects) {
    if (o && o->name == "Tree" && (!tree || o->GetPosition().x < tree->GetPosition().x)) tree = o;
  }
  ASSERT_NE(tree, nullptr);
  auto* stats = tree->GetComponent<BaseStatComponent>();
  auto* collider = tree->GetComponent<ColliderComponent>();
  const int hp = stats->hitpoint;
  ASSERT_EQ(collider->shapes.size(), 2u);

  const Vector2D at = tree->GetPosition();
  ASSERT_TRUE(WalkTo(at.x - 160.0f));
  Stroke(Vector2D(at.x - 110.0f, at.y + 150.0f), Vector2D(at.x + 110.0f, at.y + 154.0f));
  // The damage lands once the stroke's blade has faded.
  for (int i = 0; i < 120 && stats->hitpoint == hp; ++i) Frame();
  // The stats of the slash object the stroke laid into the level.
  const auto* strokes = Player()->GetComponent<PlayerSlashBehaviour>();
  ASSERT_TRUE(strokes && !strokes->records.empty());
  const SlashStatComponent* slash = strokes->records.front().slashStat;
  ASSERT_NE(slash, nullptr);
  ASSERT_LT(hp, static_cast<int>(slash->maxDmg));
  EXPECT_EQ(hp - stats->hitpoint, static_cast<int>(slash->maxDmg)) << "not the stroke's length damage";
  EXPECT_EQ(tree->GetComponent<AnimationSpriteCom>()->GetPlayLabel(), "dead");
  EXPECT_EQ(collider->shapes.size(), 1u) << "the trunk still stands in the way";
  EXPECT_EQ(collider->collisionIndex, 2u) << "the felled tree is no ground";
}

}  // namespace

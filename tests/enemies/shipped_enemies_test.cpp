/*
 * Runs each listed enemy prefab from the shipped data folder through the same three checks: its
 * decision tree is whole, it dies once after a stun, and it stays dead. The prefab path is the
 * test parameter, and two helpers turn the built object into its AI component and its tree,
 * whichever of the six kinds it is. The tests then steer the enemy by writing its state and
 * hitpoint directly and letting simulated seconds pass, so the enemy's own update has to notice
 * the change.
 */
#include <set>
#include <string>
#include <vector>

#include "ai/DecisionTree.h"

#include "ai/KappaHelmetAI.h"
#include "ai/KappaMeleeAI.h"
#include "ai/KappaShieldAI.h"
#include "ai/OnmorakiAI.h"
#include "ai/WanyudoAI.h"
#include "ai/ZuijinAI.h"
#include "gameplay/ObjectStunBehaviour.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "render/SpriteComponent.h"
#include "tests/enemies/EnemyTestWorld.h"

namespace {

// The game's own enemy prefabs and effects, run for a while and killed.
class ShippedEnemiesTest : public EnemyTestWorld, public testing::WithParamInterface<const char*> {};

template <typename T>
AIComponent* Find(GameObject* o) {
  return o->GetComponent<T>();
}

// Find returns the base pointer so that six different component types fit in one list; the first
// one present wins, and an object with none of them gives null.
AIComponent* EnemyAI(GameObject* o) {
  for (AIComponent* ai : {Find<KappaMeleeAI>(o), Find<KappaHelmetAI>(o), Find<KappaShieldAI>(o),
                          Find<OnmorakiAI>(o), Find<WanyudoAI>(o), Find<ZuijinAI>(o)}) {
    if (ai) return ai;
  }
  return nullptr;
}

// The tree is read through each concrete type, so this list must name the same kinds as EnemyAI.
DecisionTree* TreeOf(GameObject* o) {
  if (auto* ai = o->GetComponent<KappaMeleeAI>()) return ai->tree;
  if (auto* ai = o->GetComponent<KappaHelmetAI>()) return ai->tree;
  if (auto* ai = o->GetComponent<KappaShieldAI>()) return ai->tree;
  if (auto* ai = o->GetComponent<OnmorakiAI>()) return ai->tree;
  if (auto* ai = o->GetComponent<WanyudoAI>()) return ai->tree;
  if (auto* ai = o->GetComponent<ZuijinAI>()) return ai->tree;
  return nullptr;
}

// Every node the enemy made hangs where it was put: walking its tree reaches
// each filed callback's node once, every node a question or an action.
TEST_P(ShippedEnemiesTest, ItsTreeReachesEveryCallbackOnce) {
  UseDataFolder(ShippedDataFolder());
  GameObject* enemy = MakeEnemy(GetParam(), Vector2D(-400.0f, 0.0f));
  ASSERT_NE(enemy, nullptr);
  AIComponent* ai = EnemyAI(enemy);
  DecisionTree* tree = TreeOf(enemy);
  // A tree found here also means EnemyAI found its component, so ai needs no check of its own.
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->root, nullptr);
  EXPECT_EQ(tree->root->id, 1);
  std::set<int32_t> reached;
  std::vector<const TreeNode*> open{tree->root};
  while (!open.empty()) {
    const TreeNode* node = open.back();
    open.pop_back();
    EXPECT_TRUE(reached.insert(node->id).second) << "node " << node->id << " reached twice";
    // Two children make a question and none makes an action; a node with just one fails.
    EXPECT_EQ(node->left == nullptr, node->right == nullptr) << "node " << node->id << " \"" << node->name << "\"";
    // Stops the test here, because the next line dereferences the result of find.
    ASSERT_TRUE(ai->callbacks.count(node->id)) << "node " << node->id;
    EXPECT_TRUE(ai->callbacks.find(node->id)->second) << "node " << node->id;
    for (const TreeNode* child : {node->left, node->right}) {
      if (child) open.push_back(child);
    }
  }
  // Each reached id has a callback, so equal sizes leave no callback outside the tree: 7 callbacks
  // with 6 nodes reached would fail.
  EXPECT_EQ(reached.size(), ai->callbacks.size());
}

TEST_P(ShippedEnemiesTest, StartsWithHiddenEffectsLivesAndDiesOnce) {
  UseDataFolder(ShippedDataFolder());
  player->SetPosition(Vector2D(0.0f, 0.0f));
  GameObject* enemy = MakeEnemy(GetParam(), Vector2D(-400.0f, 0.0f));
  ASSERT_NE(enemy, nullptr);
  AIComponent* ai = EnemyAI(enemy);
  ASSERT_NE(ai, nullptr);
  AIManager::PlayKappaEmerge(enemy);
  for (const auto& [name, object] : index) {
    if (name == "StunEffect" || name == "EnemyDeathEffect") {
      EXPECT_FALSE(object->GetSpriteComponents().front()->visible) << name;
    }
  }
  Animation* emerge = enemy->GetComponent<AnimationSpriteCom>()->FindAnimation("emerge");
  // Ends the emerging by hand instead of waiting for the clip; kinds without one skip this.
  if (emerge && emerge->onEnd) emerge->onEnd();
  Seconds(3.0f);
  ai->state = AI_STUNNED;
  Seconds(1.0f);
  enemy->GetComponent<BaseStatComponent>()->hitpoint = 0;
  Seconds(0.5f);
  EXPECT_EQ(ai->state, AI_DEAD);
  EXPECT_EQ(ScoreManager::Instance().kills, 1);
}

// Once dead, nothing brings an enemy back to run its death again: not a
// thrown clay pot breaking over it, not (for the archer) landing from the
// jump it was killed in.
TEST_P(ShippedEnemiesTest, ADeadEnemyStaysDeadThroughAStunAndALanding) {
  UseDataFolder(ShippedDataFolder());
  player->SetPosition(Vector2D(0.0f, 0.0f));
  const Vector2D at(-400.0f, 0.0f);
  GameObject* enemy = MakeEnemy(GetParam(), at);
  ASSERT_NE(enemy, nullptr);
  AIComponent* ai = EnemyAI(enemy);
  ASSERT_NE(ai, nullptr);
  Animation* emerge = enemy->GetComponent<AnimationSpriteCom>()->FindAnimation("emerge");
  if (emerge && emerge->onEnd) emerge->onEnd();
  auto* archer = enemy->GetComponent<ZuijinAI>();
  if (archer) archer->airborne = true;  // killed in mid-jump
  enemy->GetComponent<BaseStatComponent>()->hitpoint = 0;
  Seconds(0.2f);
  ASSERT_EQ(ai->state, AI_DEAD);
  // Taken after the death, so its own sound is already counted and one more breaks the equality
  // below.
  const std::size_t soundsAtDeath = Sounds().size();

  GameObject* pot = MakeEnemy("prefab/clay_pot.json", at);
  ASSERT_NE(pot, nullptr);
  pot->GetComponent<ObjectStunBehaviour>()->thrown = true;
  if (archer) {
    // 4 is the bottom contact that OnLand needs to count as a landing.
    enemy->GetComponent<ColliderComponent>()->GetFirstAABB()->contactSides = 4;
    archer->OnLand();
  }
  Seconds(1.0f);
  EXPECT_EQ(ai->state, AI_DEAD);
  EXPECT_EQ(ScoreManager::Instance().kills, 1);
  EXPECT_EQ(Sounds().size(), soundsAtDeath) << "a second death sound";
  EXPECT_EQ(Playing(enemy), "dead");
}

// Three tests over six prefabs give 18 cases. A new kind must also be added to EnemyAI and TreeOf,
// or the null checks fail.
INSTANTIATE_TEST_SUITE_P(Game, ShippedEnemiesTest,
                         testing::Values("prefab/kappa_melee.json", "prefab/kappa_helmet.json",
                                         "prefab/kappa_shield.json", "prefab/onmoraki.json", "prefab/wanyudo.json",
                                         "prefab/zuijin.json"));

}  // namespace

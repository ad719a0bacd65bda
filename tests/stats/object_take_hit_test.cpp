/*
 * Checks how scenery reacts to the player's slash: a rock that just rings, a paper lantern that is
 * cut down or hurt, and a tree that falls. The stroke's length sets the damage, and for the
 * lantern the shapes it crosses decide between falling and being hurt. Contacts arrive through
 * Touch, or through OnCollide where no frame is wanted. Where a queued death event has to be seen,
 * the event manager runs alone.
 */
#include "gameplay/BaseStatComponent.h"
#include "gameplay/ObjectExplodeBehaviour.h"
#include "gameplay/ObjectFireSpreadBehaviour.h"
#include "gameplay/ObstacleTakeHitBehaviour.h"
#include "gameplay/PaperLanternTakeHitBehaviour.h"
#include "gameplay/TreeTakeHitBehaviour.h"
#include "physics/PhysicsCom.h"
#include "tests/stats/StatsTestWorld.h"

namespace {

using ObjectTakeHit = StatsTestWorld;

int Hp(GameObject* object) { return object->GetComponent<BaseStatComponent>()->hitpoint; }

TEST_F(ObjectTakeHit, ObstacleRingsOncePerStrokeAndIsNotHurt) {
  GameObject* rock = Spawn("prefab/obstacle.json");
  auto* obstacle = rock->GetComponent<ObstacleTakeHitBehaviour>();
  EXPECT_TRUE(obstacle->canStun);
  EXPECT_FALSE(obstacle->canLunge);
  EXPECT_TRUE(obstacle->canKnockBack);
  GameObject* slash = Slash(Vector2D(), 0.0f);
  Sounds();
  // Both segments of one stroke report the same other object: coalesced.
  rock->PostMessage(0, slash, COALESCE_SAME_OTHER);
  rock->PostMessage(0, slash, COALESCE_SAME_OTHER);
  Frame();
  const std::vector<std::string> sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  // Compares just the start of the path, leaving open which of the numbered slash sounds was
  // picked.
  EXPECT_EQ(sounds[0].rfind("Resources/Audio/SLASH_0", 0), 0u) << sounds[0];
  // Contact with something other than a slash makes no sound.
  Touch(rock, Spawn("prefab/player.json"));
  EXPECT_TRUE(Sounds().empty());
  EXPECT_FALSE(obstacle->hitStopTimer->IsRunning());
}

// One stroke and its outcome for a fresh lantern of 3 hit points.
struct LanternCase {
  const char* what;
  Vector2D at;
  float angle, length;
  bool falls;
  int hpAfter;
};

TEST_F(ObjectTakeHit, LanternCutThroughBodyOrString) {
  // Body box: x -50..50, y -50..50; string box: x -5..5, y 50..250.
  const LanternCase cases[] = {
      {"long stroke through the body", Vector2D(0, 0), 0.0f, 350.0f, false, 0},
      {"short stroke through the body", Vector2D(0, 0), 0.0f, 150.0f, false, 2},
      {"through body and string", Vector2D(0, 100), 90.0f, 250.0f, false, 1},
      {"through neither", Vector2D(400, 400), 0.0f, 100.0f, false, 2},
      {"through the string only", Vector2D(0, 150), 0.0f, 50.0f, true, 3},
  };
  // The lantern falls only if the stroke meets the string and misses the body; any other stroke
  // hurts it, even one that crosses neither box. Longer strokes cost more: 100 and 150 units take
  // 1 point, 250 takes 2 and 350 takes 3.
  for (const LanternCase& c : cases) {
    GameObject* lantern = Spawn("prefab/lantern.json");
    auto* cut = lantern->GetComponent<PaperLanternTakeHitBehaviour>();
    auto* fire = lantern->GetComponent<ObjectFireSpreadBehaviour>();
    auto* blast = lantern->GetComponent<ObjectExplodeBehaviour>();
    cut->OnCollide(Slash(c.at, c.angle, c.length));
    EXPECT_EQ(cut->fallen, c.falls) << c.what;
    EXPECT_EQ(Hp(lantern), c.hpAfter) << c.what;
    EXPECT_EQ(lantern->GetComponent<PhysicsCom>()->useGravity, c.falls) << c.what;
    // Fire and blast exclude each other: a falling lantern can spread fire but not explode, and
    // one still hanging is the reverse.
    EXPECT_EQ(fire->disabled, !c.falls) << c.what;
    EXPECT_EQ(blast->disabled, c.falls) << c.what;
  }
}

TEST_F(ObjectTakeHit, FallenLanternIgnoresStrokesAndDiesOnAPlatform) {
  GameObject* lantern = Spawn("prefab/lantern.json");
  auto* cut = lantern->GetComponent<PaperLanternTakeHitBehaviour>();
  Touch(lantern, Slash(Vector2D(0, 150), 0.0f, 50.0f));
  ASSERT_TRUE(cut->fallen);
  // This stroke would take all 3 points from a hanging lantern.
  Touch(lantern, Slash(Vector2D(0, 0), 0.0f, 350.0f));
  EXPECT_EQ(Hp(lantern), 3);
  Touch(lantern, Spawn("prefab/obstacle.json"));  // not a platform
  EXPECT_EQ(Hp(lantern), 3);
  lantern->PostMessage(0, Spawn("prefab/platform.json"), COALESCE_SAME_OTHER);
  // Delivers the contact without the rest of a frame, so the death event it causes is still in the
  // lantern's queue for the loop below.
  GameEventManager::Instance().Update(kDt);
  EXPECT_EQ(Hp(lantern), 0);
  bool deathQueued = false;
  for (const GameObjectEvent& e : lantern->events) deathQueued |= e.id == EVENT_DEATH;
  EXPECT_TRUE(deathQueued);
}

TEST_F(ObjectTakeHit, TreeFallsIntoGroundAndStays) {
  GameObject* tree = Spawn("prefab/tree.json");
  auto* collider = tree->GetComponent<ColliderComponent>();
  auto* sprite = tree->GetComponent<AnimationSpriteCom>();
  // A frame of no length lets the blink timer join before the first hit.
  Frame(0.0f);
  Touch(tree, Slash(Vector2D(), 0.0f, 250.0f));  // 2 points
  EXPECT_EQ(Hp(tree), 1);
  EXPECT_GT(sprite->tintAmount, 0.0f);
  EXPECT_EQ(sprite->GetPlayLabel(), "idle");
  EXPECT_EQ(collider->shapes.size(), 2u);

  // The fatal stroke swaps the blink for "dead" and, in the same frame, changes the collision
  // settings and leaves one of the two shapes.
  Touch(tree, Slash(Vector2D(), 0.0f, 900.0f));
  EXPECT_LE(Hp(tree), 0);
  EXPECT_EQ(sprite->GetPlayLabel(), "dead");
  EXPECT_FLOAT_EQ(sprite->tintAmount, 0.0f);
  EXPECT_EQ(collider->collisionIndex, 2u);
  // Tests the lowest bit alone; other bits of the mask may be set.
  EXPECT_EQ(collider->collideMask & 1u, 1u);
  ASSERT_EQ(collider->shapes.size(), 1u);

  Frames(40, 0.05f);  // "dead" ends; nothing removes the tree
  EXPECT_TRUE(Alive(tree));
  EXPECT_TRUE(sprite->visible);
  const int hp = Hp(tree);
  // A felled tree takes no more damage, and its shapes are not changed a second time.
  Touch(tree, Slash(Vector2D(), 0.0f, 900.0f));
  EXPECT_EQ(Hp(tree), hp);
  EXPECT_EQ(collider->shapes.size(), 1u);
}

}  // namespace

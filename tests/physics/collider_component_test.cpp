/*
 * Follows a collider from prefab text through initialisation, switching off and on, and cloning to
 * shutdown. Objects come from PhysicsTestWorld::Make, so the checks see components that are
 * already linked and placed. Each test that needs a world makes its own, which lets the list
 * checks count only that test's colliders.
 */
#include <gtest/gtest.h>

#include "engine/PropertyManager.h"
#include "physics/BC.h"
#include "physics/LineSegment.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "tests/physics/PhysicsTestWorld.h"

// The first face is the highest of four bits: [0, 1, 1, 1] gives 4 + 2 + 1 = 7 and [1, 0, 0, 0]
// gives 8. An empty array sets no bit.
TEST(ColliderComponent, FaceBitsAndMasksFromThePrefab) {
  const struct {
    const char* faces;
    int32_t bits;
  } faces[] = {{"[1, 1, 1, 1]", 15}, {"[0, 1, 1, 1]", 7}, {"[1, 0, 0, 0]", 8}, {"[0, 0, 0, 0]", 0}, {"[]", 0}};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.faces);
    PhysicsTestWorld world;
    ColliderSpec s;
    s.faces = f.faces;
    s.mask = {2, 4};
    GameObject* o = world.Make(Prefab(s));
    EXPECT_EQ(ColliderOf(o)->faceBits, f.bits);
    EXPECT_EQ(ColliderOf(o)->collideMask, 6u);
    EXPECT_TRUE(ColliderOf(o)->active);
    EXPECT_EQ(ColliderOf(o)->physics, BodyOf(o));
  }
  EXPECT_EQ(MakeCollisionMask({}), 0u);
  // A repeated entry changes nothing, because the bits are merged and not summed: 1 | 8 | 8 is 9,
  // not 17.
  EXPECT_EQ(MakeCollisionMask({1, 8, 8}), 9u);
}

TEST(ColliderComponent, ShapesKeepPrefabOrderAndUnknownTypesAreSkipped) {
  PhysicsTestWorld world;
  GLRenderSystem renderer;  // for the debug rectangles' list
  CapturedLog log;
  ColliderSpec s;
  // Two of the six entries have no usable type. They leave no gap, so the circle lands at index 2
  // and the last box at index 3.
  s.shapes = R"([{"Type": "line", "Center": [0, 5], "Scale": 40, "Angle": 0},
                 {"Type": "Rectangle", "Center": [10, 20], "Dimension": [30, 40]},
                 {"Type": "hexagon", "Center": [0, 0]},
                 {"Type": "Circle", "Center": [3, 3], "Radius": 9},
                 {"Center": [1, 1]},
                 {"Type": "box", "Center": [0, 0], "Dimension": [8, 8]}])";
  GameObject* o = world.Make(Prefab(s), {100, 200});
  const ColliderComponent& c = *ColliderOf(o);
  ASSERT_EQ(c.shapes.size(), 4u);
  for (const Shape* shape : c.shapes) ASSERT_NE(shape, nullptr);
  EXPECT_EQ(c.shapes[0]->type, SHAPE_LINE);
  EXPECT_EQ(c.shapes[1]->type, SHAPE_BOX);
  EXPECT_EQ(c.shapes[2]->type, SHAPE_CIRCLE);
  EXPECT_EQ(c.shapes[3]->type, SHAPE_BOX);
  EXPECT_TRUE(log.Contains("unknown Type \"hexagon\""));
  // An entry without a Type key is reported as an empty type name.
  EXPECT_TRUE(log.Contains("unknown Type \"\""));

  AABB* box = c.GetFirstAABB();
  // The line comes first in the list, so the first box is not the first shape.
  EXPECT_EQ(box, c.shapes[1]);
  EXPECT_EQ(box->typeName, "Rectangle");
  EXPECT_EQ(box->offset, Vector2D(10, 20));
  EXPECT_EQ(box->center, Vector2D(110, 220));  // placed at initialisation
  // The corner is the centre less half the dimension: 110 - 15 = 95 and 220 - 20 = 200.
  EXPECT_EQ(box->min, Vector2D(95, 200));
  ASSERT_NE(box->debugRect, nullptr);
  // The matrix holds the box's width at index 0 and its centre at 3 and 7.
  EXPECT_EQ(box->debugRect->modelView.m[0], 30.0f);
  EXPECT_EQ(box->debugRect->modelView.m[3], 110.0f);
  EXPECT_EQ(box->debugRect->modelView.m[7], 220.0f);
  EXPECT_EQ(box->debugRect->GetOwner()->name, "DebugRect");

  const auto* line = static_cast<const LineSegment*>(c.shapes[0]);
  EXPECT_EQ(line->center, Vector2D(100, 205));
  // Scale is the full length, so at angle 0 the start lies 20 left of the centre: 100 - 20 = 80.
  EXPECT_EQ(line->start, Vector2D(80, 205));
  EXPECT_EQ(static_cast<const BC*>(c.shapes[2])->radius, 9.0f);
  EXPECT_EQ(static_cast<const BC*>(c.shapes[2])->center, Vector2D(100, 200));  // replaced by the placement

  // Off hides both rectangles and takes the collider out of the passes; on brings them back.
  ColliderOf(o)->SetActive(false);
  EXPECT_FALSE(box->debugRect->visible);
  EXPECT_FALSE(static_cast<AABB*>(c.shapes[3])->debugRect->visible);
  ColliderOf(o)->SetActive(true);
  EXPECT_TRUE(box->debugRect->visible);

  // Shutdown leaves the manager, drops the rectangles from the renderer's list and deletes the shapes.
  ASSERT_EQ(renderer.debugRects.size(), 2u);
  // The box pointer taken above dangles after this call, so the checks below look only at the
  // lists.
  ColliderOf(o)->Shutdown();
  EXPECT_TRUE(renderer.debugRects.empty());
  EXPECT_TRUE(ColliderOf(o)->shapes.empty());
  EXPECT_TRUE(world.colliders.empty());
}

// Comparing whole vectors catches a missing, extra or moved key. CollisionShapes is not among the
// collider's keys, although prefabs carry it.
TEST(ColliderComponent, ShapeKeysAreRegisteredInOrder) {
  const struct {
    const char* key;
    std::vector<std::string> names;
  } classes[] = {{"AABB", {"Type", "Center", "Dimension"}},
                 {"BC", {"Type", "Center", "Radius"}},
                 {"LineSegment", {"Type", "Center", "Scale", "Angle"}},
                 {"ColliderComponent", {"IsStatic", "CollisionIndex", "CollideWithVector", "CollisionOPCodeVector",
                                        "AutoSplit"}}};
  for (const auto& c : classes) {
    std::vector<std::string> got;
    for (const Property& p : PropertyManager::Instance().Properties(c.key)) got.push_back(p.name);
    EXPECT_EQ(got, c.names) << c.key;
  }
}

TEST(ColliderComponent, CloneCopiesSettingsAndShapesButNoLinks) {
  PhysicsTestWorld world;
  ColliderSpec s;
  s.isStatic = true;
  s.autoSplit = true;
  s.faces = "[1, 0, 0, 0]";
  s.index = 3;
  s.mask = {2, 8};
  GameObject* o = world.Make(Prefab(s), {5, 5});
  // A contact is planted so that the empty list on the copy proves that contacts are left behind.
  ColliderOf(o)->contacts.push_back(o);
  auto* copy = static_cast<ColliderComponent*>(ColliderOf(o)->Clone());
  EXPECT_EQ(copy->owner, nullptr);
  EXPECT_EQ(copy->parentMatrix, nullptr);
  EXPECT_EQ(copy->physics, nullptr);
  EXPECT_TRUE(copy->contacts.empty());
  EXPECT_TRUE(copy->isStatic);
  EXPECT_TRUE(copy->autoSplit);
  EXPECT_EQ(copy->faceBits, 8);
  EXPECT_EQ(copy->collisionIndex, 3u);
  // The mask comes back as its separate bits, not as the merged value 10.
  EXPECT_EQ(copy->GetCollideWithVector(), (std::vector<uint32_t>{2, 8}));
  ASSERT_EQ(copy->shapes.size(), 1u);
  // The copy has shapes of its own, so moving or deleting one collider's shapes leaves the other's
  // alone.
  EXPECT_NE(copy->shapes[0], ColliderOf(o)->shapes[0]);
  EXPECT_EQ(static_cast<AABB*>(copy->shapes[0])->debugRect, nullptr);
  // The placed corner is copied too: with the centre at (5, 5) and a 60 by 120 box it is (-25,
  // -55).
  EXPECT_EQ(static_cast<AABB*>(copy->shapes[0])->min, ColliderOf(o)->GetFirstAABB()->min);
  // The clone belongs to no object, so the test has to delete it.
  delete copy;
}

TEST(ColliderComponent, ShutdownOfAnUnregisteredColliderStillDeletesItsShapes) {
  PhysicsTestWorld world;
  ColliderComponent loose;
  // The shapes are allocated with new because Shutdown deletes them, even though this collider was
  // never initialised and is in no list.
  loose.shapes.push_back(new AABB());
  loose.shapes.push_back(new LineSegment());
  loose.Shutdown();
  EXPECT_TRUE(loose.shapes.empty());
  EXPECT_TRUE(world.colliders.empty());
}

/*
 * Calls the collision geometry directly, with no world or manager. Box and Segment build the
 * inputs. The swept, push-out and line tests run on them, and the last tests cover how boxes,
 * lines and circles are copied, placed and moved. Two rules run through the swept tests: a miss
 * leaves the outputs as they were, and side bits are added to a box, never cleared by the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/AABB.h"
#include "physics/BC.h"
#include "physics/CollisionTests.h"
#include "physics/LineSegment.h"

namespace {

// Builds a box from its corners by way of size and centre: Box(20, 0, 30, 10) becomes 10 x 10
// around (25, 5). The size goes in first because placing puts the corners half a size either side
// of the centre.
AABB Box(float minX, float minY, float maxX, float maxY) {
  AABB b;
  b.SetDimension(Vector2D(maxX - minX, maxY - minY));
  b.SetPosition(Vector2D((minX + maxX) / 2, (minY + maxY) / 2));
  return b;
}

// Sets only the ends and their midpoint. Length, angle and normal keep their defaults, so use it
// just for code that works from the ends.
LineSegment Segment(Vector2D s, Vector2D e) {
  LineSegment l;
  l.start = s;
  l.end = e;
  l.center = (s + e) * 0.5f;
  return l;
}

// One row of the sweep table. Faces and sides share the bits 1 left, 2 right, 4 bottom and 8 top,
// so 15 closes all four, 7 opens the top and 14 opens the left. Time and normal are compared only
// for a hit.
struct SweptCase {
  const char* name;
  AABB b;          // a is always x 0..10, y 0..10
  Vector2D d;      // displacement of a relative to b
  int32_t facesA;
  int32_t facesB;
  bool hit;
  float time;
  // Points out of the face of b that was hit, towards a.
  Vector2D normal;
  uint8_t sidesA;
  uint8_t sidesB;
};

}  // namespace

// A hit time is the gap divided by the displacement: 10 / 20 = 0.5 in the first row. In the
// diagonal row both axes enter at 0.5 (5 of 10 on x, 10 of 20 on y) and the tie goes to y, so the
// normal is (0, 1). Both facing sides must be closed for a hit, and a box at rest gives none even
// when it overlaps.
TEST(SweptAABB, TableOfFacesAndMisses) {
  const SweptCase cases[] = {
      {"right into left face", Box(20, 0, 30, 10), {20, 0}, 15, 15, true, 0.5f, {-1, 0}, 2, 1},
      {"left into right face", Box(-20, 0, -10, 10), {-20, 0}, 15, 15, true, 0.5f, {1, 0}, 1, 2},
      {"falling onto top", Box(0, -20, 10, -10), {0, -20}, 15, 15, true, 0.5f, {0, 1}, 4, 8},
      {"rising into bottom", Box(0, 20, 10, 30), {0, 20}, 15, 15, true, 0.5f, {0, -1}, 8, 4},
      {"entry exactly at the frame's end", Box(20, 0, 30, 10), {10, 0}, 15, 15, true, 1.0f, {-1, 0}, 2, 1},
      {"x extents only touching still meet", Box(10, -20, 20, -10), {0, -20}, 15, 15, true, 0.5f, {0, 1}, 4, 8},
      {"diagonal, y enters last", Box(15, -20, 25, -10), {10, -20}, 15, 15, true, 0.5f, {0, 1}, 4, 8},
      {"entry beyond this frame", Box(50, 0, 60, 10), {20, 0}, 15, 15, false, 0, {}, 0, 0},
      {"moving away", Box(20, 0, 30, 10), {-20, 0}, 15, 15, false, 0, {}, 0, 0},
      {"at rest, overlapping", Box(5, 5, 15, 15), {0, 0}, 15, 15, false, 0, {}, 0, 0},
      {"at rest, apart", Box(20, 0, 30, 10), {0, 0}, 15, 15, false, 0, {}, 0, 0},
      {"along x with y apart", Box(20, 20, 30, 30), {100, 0}, 15, 15, false, 0, {}, 0, 0},
      {"target's top open", Box(0, -20, 10, -10), {0, -20}, 15, 7, false, 0, {}, 0, 0},
      {"mover's bottom open", Box(0, -20, 10, -10), {0, -20}, 11, 15, false, 0, {}, 0, 0},
      {"target's left open", Box(20, 0, 30, 10), {20, 0}, 15, 14, false, 0, {}, 0, 0},
      {"no faces at all", Box(20, 0, 30, 10), {20, 0}, 0, 0, false, 0, {}, 0, 0},
  };
  for (const SweptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh boxes for every row, since side bits left from an earlier row would add to the next.
    AABB a = Box(0, 0, 10, 10);
    AABB b = c.b;
    // Values that no row expects, so that a write on a miss shows up.
    float time = -7.0f;
    Vector2D normal(9, 9);
    const bool hit = SweptAABB(a, b, time, normal, c.d, c.facesA, c.facesB);
    EXPECT_EQ(hit, c.hit);
    if (c.hit) {
      EXPECT_FLOAT_EQ(time, c.time);
      EXPECT_EQ(normal, c.normal);
    } else {
      EXPECT_EQ(time, -7.0f);  // a miss writes nothing
      EXPECT_EQ(normal, Vector2D(9, 9));
    }
    EXPECT_EQ(a.contactSides, c.sidesA);
    EXPECT_EQ(b.contactSides, c.sidesB);
  }
}

TEST(SweptAABB, ContactSidesAccumulate) {
  AABB a = Box(0, 0, 10, 10);
  AABB floor = Box(0, -20, 10, -10);
  AABB wall = Box(20, 0, 30, 10);
  float t;
  Vector2D n;
  ASSERT_TRUE(SweptAABB(a, floor, t, n, Vector2D(0, -20), 15, 15));
  ASSERT_TRUE(SweptAABB(a, wall, t, n, Vector2D(20, 0), 15, 15));
  // Bottom from the floor and right from the wall, 6 in all. A caller who wants the sides of one
  // sweep alone has to clear them first.
  EXPECT_EQ(a.contactSides, 4 | 2);
}

// Only the second box moves. In the first block it needs 3 to clear a upwards but 15 to either
// side, so it goes up by 3 + 1 = 4, from 7 to 11, and its centre moves with it.
TEST(PushOutAABB, LeavesAlongTheSmallerPushOneUnitClear) {
  {
    const AABB a = Box(0, 0, 20, 10);
    AABB b = Box(5, 7, 15, 17);
    PushOutAABB(a, b);
    EXPECT_EQ(b.min, Vector2D(5, 11));
    EXPECT_EQ(b.max, Vector2D(15, 21));
    EXPECT_EQ(b.center, Vector2D(10, 16));
  }
  {  // equal pushes: along x
    const AABB a = Box(0, 0, 10, 10);
    AABB b = Box(5, 5, 15, 15);
    PushOutAABB(a, b);
    EXPECT_EQ(b.min, Vector2D(11, 5));
  }
  {  // b below and left of a's centre: pushed down
    const AABB a = Box(0, 0, 20, 10);
    AABB b = Box(-2, -8, 8, 2);
    PushOutAABB(a, b);
    EXPECT_EQ(b.max.y, -1.0f);
    EXPECT_EQ(b.min.x, -2.0f);
  }
}

// Touching the edge counts. The diagonal row runs along x + y = 19 and so cuts just inside the
// corner at (10, 10), with both ends outside the box.
TEST(AABBIntersectsLineSegment, EndsEdgesAndCrossings) {
  const AABB box = Box(0, 0, 10, 10);
  struct Case {
    const char* name;
    Vector2D s, e;
    bool touches;
  } cases[] = {
      {"end inside", {5, 5}, {30, 30}, true},
      {"end exactly on the edge", {10, 5}, {30, 5}, true},
      {"crossing with both ends outside", {-5, 5}, {15, 5}, true},
      {"diagonal through", {-1, 20}, {20, -1}, true},
      {"both ends beyond one side", {-5, -5}, {-5, 20}, false},
      {"beyond the top", {-5, 12}, {15, 14}, false},
      {"line misses past a corner", {12, -5}, {25, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AABBIntersectsLineSegment(box, Segment(c.s, c.e)), c.touches);
  }
}

TEST(MovingAABBIntersectsLineSegment, TestsTheMovedCopyOnly) {
  const AABB box = Box(0, 0, 10, 10);
  float t = -1;
  Vector2D p;
  // Moved to x 10..20: the segment enters at x 10.
  ASSERT_TRUE(MovingAABBIntersectsLineSegment(box, Vector2D(10, 0), Segment({5, 5}, {25, 5}), t, p));
  // The segment is 20 long and meets the moved box after 5 of it: 5 / 20 = 0.25.
  EXPECT_FLOAT_EQ(t, 0.25f);
  EXPECT_EQ(p, Vector2D(10, 5));
  EXPECT_EQ(box.min, Vector2D(0, 0));  // the box stays

  // Start inside the moved box.
  ASSERT_TRUE(MovingAABBIntersectsLineSegment(box, Vector2D(10, 0), Segment({15, 5}, {40, 40}), t, p));
  // A segment that starts inside gives time 0 and its own start as the point.
  EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(p, Vector2D(15, 5));

  // Entirely on one side of the moved box, though it crosses the box where it stands.
  t = -1;
  EXPECT_FALSE(MovingAABBIntersectsLineSegment(box, Vector2D(0, 50), Segment({-5, 5}, {15, 5}), t, p));
  EXPECT_EQ(t, -1.0f);

  // Passing diagonally beside the moved box: clipped away.
  EXPECT_FALSE(MovingAABBIntersectsLineSegment(box, Vector2D(0, 0), Segment({12, -5}, {25, 3}), t, p));
}

TEST(Shapes, BoxCopiesKeepCornersButNotTheDebugRect) {
  AABB a(Vector2D(-3, -4), Vector2D(5, 6));
  EXPECT_EQ(a.type, SHAPE_BOX);
  EXPECT_EQ(a.center, Vector2D(1, 1));
  EXPECT_EQ(a.dimension, Vector2D(0, 0));  // two-corner boxes carry no dimension
  a.offset = Vector2D(2, 3);
  a.typeName = "box";
  a.contactSides = 5;
  a.debugRect = reinterpret_cast<DebugRectComponent*>(&a);  // only compared, never used

  AABB copy(a);
  EXPECT_EQ(copy.type, SHAPE_BOX);
  EXPECT_EQ(copy.min, a.min);
  EXPECT_EQ(copy.max, a.max);
  EXPECT_EQ(copy.offset, a.offset);
  EXPECT_EQ(copy.typeName, "box");
  EXPECT_EQ(copy.contactSides, 5);
  // The copy does not take over the debug rectangle, so two boxes never refer to the same one.
  EXPECT_EQ(copy.debugRect, nullptr);

  // The pointer really leads to the box itself, so it is taken out before the box is cloned or
  // destroyed.
  a.debugRect = nullptr;
  // The clone is a separate object owned by the caller, as moving it leaves the original's corners
  // in place.
  Shape* clone = a.Clone();
  clone->Move(Vector2D(100, 0));
  EXPECT_EQ(a.min, Vector2D(-3, -4));
  EXPECT_EQ(clone->GetCenter(), Vector2D(101, 1));
  delete clone;
}

TEST(Shapes, BoxPlacementKeepsCornersAroundTheCentre) {
  AABB b;
  b.SetDimension(Vector2D(60, 120));
  b.SetPosition(Vector2D(100, 200));
  EXPECT_EQ(b.min, Vector2D(70, 140));
  EXPECT_EQ(b.max, Vector2D(130, 260));
  // Move adds to the current place, while SetPosition replaces it.
  b.Move(Vector2D(-10, 5));
  EXPECT_EQ(b.min, Vector2D(60, 145));
  EXPECT_EQ(b.center, Vector2D(90, 205));
}

// The centre is the position plus centerOffset, and the ends lie half the length either way along
// the angle in degrees. At 90 the line runs from (1, -5) to (1, 5), and its normal is the
// direction turned a quarter clockwise, (1, 0).
TEST(Shapes, LinePlacementFromAngleLengthAndOffset) {
  LineSegment l;
  l.centerOffset = Vector2D(1, 0);
  l.length = 10;
  l.angle = 90;
  l.SetPosition(Vector2D(0, 0));
  EXPECT_EQ(l.center, Vector2D(1, 0));
  EXPECT_NEAR(l.start.x, 1, 1e-5);
  EXPECT_NEAR(l.start.y, -5, 1e-5);
  EXPECT_NEAR(l.end.y, 5, 1e-5);
  EXPECT_NEAR(l.normal.x, 1, 1e-5);
  EXPECT_NEAR(l.normal.y, 0, 1e-5);
  EXPECT_NEAR(l.angle, 90, 1e-4);

  l.Move(Vector2D(0, 3));
  EXPECT_NEAR(l.end.y, 8, 1e-5);

  // The default length puts both ends on one point. Dividing by that zero length would make the
  // normal NaN, so it has to stay zero.
  LineSegment dot;
  dot.SetPosition(Vector2D(4, 4));
  EXPECT_EQ(dot.start, Vector2D(4, 4));
  EXPECT_EQ(dot.end, Vector2D(4, 4));
  EXPECT_EQ(dot.normal, Vector2D(0, 0));  // no direction, no normal
  EXPECT_FALSE(std::isnan(dot.normal.x));
}

// The old centre is dropped and not used as an offset: the result is (10, 20), not (13, 23).
TEST(Shapes, CirclePlacementReplacesTheCentre) {
  BC c;
  EXPECT_EQ(c.type, SHAPE_CIRCLE);
  c.center = Vector2D(3, 3);
  c.radius = 7;
  c.SetPosition(Vector2D(10, 20));
  EXPECT_EQ(c.center, Vector2D(10, 20));
  EXPECT_EQ(c.radius, 7);
}

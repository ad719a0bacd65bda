#include <gtest/gtest.h>

#include "physics/TileMapComponent.h"
#include "tests/physics/PhysicsTestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A map written top row first, as in a file.
std::string MapPrefab(unsigned rows, unsigned columns, const std::vector<unsigned>& collision) {
  std::string c = "[";
  std::string t = "[";
  for (size_t i = 0; i < collision.size(); ++i) {
    c += (i ? ", " : "") + std::to_string(collision[i]);
    t += (i ? ", 0" : "0");
  }
  return R"({"Name": "TileMap", "Tag": "TileMap", "data": [{"ComponentName": "TileMapComponent", "CollisionMap": )" +
         c + "], \"TextureMap\": " + t + R"(], "TileDim": [64, 64], "Column": )" + std::to_string(columns) +
         R"(, "Row": )" + std::to_string(rows) + "}]}";
}

ColliderSpec Walker(const std::string& tag, Vector2D velocity, float w = 60, float h = 100) {
  ColliderSpec s;
  s.name = tag == "Player" ? "Player" : "Walker";
  s.tag = tag;
  s.mask = {2};
  s.velocity = velocity;
  s.shapes = R"([{"Type": "box", "Center": [0, 0], "Dimension": [)" + std::to_string(w) + ", " + std::to_string(h) +
             "]}]";
  return s;
}

// The collision pass places the shapes; the tile pass then looks one frame ahead.
void TilePass() {
  Global::deltaTime = kDt;
  ColliderManager::Instance().Update(kDt);
  TileMapColliderSystem::Instance().Update(kDt);
}

size_t TileEvents(const GameObject* o) {
  size_t n = 0;
  for (const GameObjectEvent& e : o->events) n += e.id == 2 ? 1 : 0;
  return n;
}

}  // namespace

TEST(TileCollision, FallingBoxLandsOnABlockWithOneEvent) {
  PhysicsTestWorld world;
  world.Make(MapPrefab(3, 6, {0, 0, 0, 0, 0, 0,  //
                              0, 0, 0, 0, 0, 0,  //
                              1, 1, 1, 1, 1, 1}));
  // Bottom at 35; falling 10 this frame would take it to 25, inside row 0.
  GameObject* o = world.Make(Prefab(Walker("Default", {0, -600})), {192, 85});
  TilePass();
  EXPECT_FLOAT_EQ(o->GetPosition().y, 82.0f);  // bottom on y 32, row 0's top edge
  EXPECT_EQ(BodyOf(o)->velocity.y, 0.0f);
  EXPECT_EQ(BoxOf(o)->contactSides, 4);
  EXPECT_EQ(TileEvents(o), 1u);
  EXPECT_FALSE(o->events[0].coalesce);

  PhysicsManager::Instance().Update(kDt);
  EXPECT_FLOAT_EQ(o->GetPosition().y, 82.0f);
}

TEST(TileCollision, WalkingIntoAWallSnapsToItsFace) {
  PhysicsTestWorld world;
  world.Make(MapPrefab(4, 8, {0, 0, 0, 0, 0, 0, 0, 0,  //
                              0, 0, 0, 0, 0, 1, 0, 0,  //
                              0, 0, 0, 0, 0, 1, 0, 0,  //
                              1, 1, 1, 1, 1, 1, 1, 1}));
  // On the floor (dipping into it with a frame of gravity), right side at 285,
  // the wall's left edge at 288.
  GameObject* o = world.Make(Prefab(Walker("Default", {600, -58})), {255, 82});
  TilePass();
  EXPECT_FLOAT_EQ(o->GetPosition().x, 258.0f);
  EXPECT_EQ(BodyOf(o)->velocity.x, 0.0f);
  EXPECT_EQ(BoxOf(o)->contactSides, 4 | 2);
  EXPECT_EQ(TileEvents(o), 1u);
}

TEST(TileCollision, OneWayBlockLetsThePlayerUpAndHoldsItFromAbove) {
  PhysicsTestWorld world;
  TileMapComponent* map = world.Make(MapPrefab(4, 6, {0, 0, 0, 0, 0, 0,        //
                                                      0, 0, 99, 99, 0, 0,      //
                                                      0, 0, 0, 0, 0, 0,        //
                                                      0, 0, 0, 0, 0, 0}))
                              ->GetComponent<TileMapComponent>();
  GameObject* p = world.Make(Prefab(Walker("Player", {0, 600})), {160, 40});  // top at 90, one-way row from 96
  ColliderComponent& c = *ColliderOf(p);
  const int32_t left = map->CellIndex({145, 128});
  const int32_t right = map->CellIndex({175, 128});

  // Rising into it: the top probe marks both cells, nothing stops the jump.
  TilePass();
  EXPECT_FLOAT_EQ(p->GetPosition().y, 40.0f);
  EXPECT_EQ(BodyOf(p)->velocity.y, 600.0f);
  EXPECT_EQ(BoxOf(p)->contactSides, 8);
  EXPECT_EQ(TileEvents(p), 1u);
  EXPECT_EQ(c.contactTimers.size(), 2u);
  EXPECT_EQ(c.contactTimers.at(left), 10);
  EXPECT_EQ(c.contactTimers.at(right), 10);

  // Falling onto it while the marks are young: straight through, still reported.
  p->SetPosition({160, 215});  // bottom at 165, 155 after this frame's fall
  BodyOf(p)->velocity = Vector2D(0, -600);
  TilePass();
  EXPECT_FLOAT_EQ(p->GetPosition().y, 215.0f);
  EXPECT_EQ(BodyOf(p)->velocity.y, -600.0f);
  EXPECT_EQ(BoxOf(p)->contactSides, 4);
  EXPECT_EQ(c.contactTimers.at(left), 9);

  // Nine more passes away from the grid and the marks are gone.
  p->SetPosition({-1000, 215});
  for (int i = 0; i < 8; ++i) TilePass();
  EXPECT_EQ(c.contactTimers.at(left), 1);
  TilePass();
  EXPECT_TRUE(c.contactTimers.empty());

  // Now it holds: bottom snapped to its top edge.
  p->SetPosition({160, 215});
  BodyOf(p)->velocity = Vector2D(0, -600);
  TilePass();
  EXPECT_FLOAT_EQ(p->GetPosition().y, 210.0f);
  EXPECT_EQ(BodyOf(p)->velocity.y, 0.0f);
  EXPECT_EQ(BoxOf(p)->contactSides, 4);
  EXPECT_TRUE(c.contactTimers.empty());
}

TEST(TileCollision, OneWayBlockIsSolidForEveryoneElse) {
  PhysicsTestWorld world;
  world.Make(MapPrefab(4, 6, {0, 0, 0, 0, 0, 0,    //
                              0, 0, 99, 99, 0, 0,  //
                              0, 0, 0, 0, 0, 0,    //
                              0, 0, 0, 0, 0, 0}));
  GameObject* o = world.Make(Prefab(Walker("Enemy", {0, 600})), {160, 40});
  TilePass();
  EXPECT_FLOAT_EQ(o->GetPosition().y, 46.0f);  // top on y 96, the row's bottom edge
  EXPECT_EQ(BodyOf(o)->velocity.y, 0.0f);
  EXPECT_TRUE(ColliderOf(o)->contactTimers.empty());
}

TEST(TileCollision, BodyClimbsARisingSlopeAtUnchangedSpeed) {
  PhysicsTestWorld world;
  world.Make(MapPrefab(3, 6, {0, 0, 0, 0, 0, 0,  //
                              0, 0, 3, 0, 0, 0,  //
                              1, 1, 1, 1, 1, 1}));
  // Box 40 wide; after this frame's move its bottom probe spans x 105..125 at y 50,
  // under the surface of the slope cell (col 2, row 1), which is 61 at x 125.
  GameObject* o = world.Make(Prefab(Walker("Default", {300, -60}, 40, 100)), {110, 101});
  TilePass();
  EXPECT_FLOAT_EQ(o->GetPosition().y, 111.0f);  // bottom on the surface at x 125
  EXPECT_EQ(BodyOf(o)->velocity.y, 0.0f);
  EXPECT_EQ(BodyOf(o)->velocity.x, 300.0f);
  EXPECT_EQ(BoxOf(o)->contactSides, 4);
  EXPECT_EQ(TileEvents(o), 1u);

  float lastY = o->GetPosition().y;
  BodyOf(o)->useGravity = true;
  for (int i = 0; i < 4; ++i) {
    PhysicsManager::Instance().Update(kDt);
    TilePass();
    EXPECT_GT(o->GetPosition().y, lastY) << "frame " << i;
    lastY = o->GetPosition().y;
    EXPECT_EQ(BodyOf(o)->velocity.x, 300.0f);
  }
}

TEST(TileCollision, HalfBlockCarriesTheBoxAtTheCellsMiddle) {
  PhysicsTestWorld world;
  world.Make(MapPrefab(3, 6, {0, 0, 0, 0, 0, 0,  //
                              0, 0, 2, 0, 0, 0,  //
                              1, 1, 1, 1, 1, 1}));
  GameObject* o = world.Make(Prefab(Walker("Default", {0, -120}, 40, 100)), {128, 115});
  TilePass();
  EXPECT_FLOAT_EQ(o->GetPosition().y, 114.0f);  // bottom at 64, the half block's top
  EXPECT_EQ(BodyOf(o)->velocity.y, 0.0f);
  EXPECT_EQ(BoxOf(o)->contactSides, 4);
}

TEST(TileCollision, EveryTouchingBoxGetsItsOwnEvent) {
  PhysicsTestWorld world;
  world.Make(MapPrefab(2, 6, {0, 0, 0, 0, 0, 0,  //
                              1, 1, 1, 1, 1, 1}));
  // Both bottoms 2 units into the floor: the first box's snap stops the body,
  // the second still touches where it stands.
  ColliderSpec s = Walker("Default", {0, 0});
  s.shapes =
      R"([{"Type": "box", "Center": [-40, 0], "Dimension": [40, 100]}, {"Type": "box", "Center": [40, 0], "Dimension": [40, 100]}])";
  GameObject* o = world.Make(Prefab(s), {192, 80});
  TilePass();
  EXPECT_EQ(TileEvents(o), 2u);
  EXPECT_FLOAT_EQ(o->GetPosition().y, 82.0f);
  EXPECT_EQ(ColliderOf(o)->shapes.size(), 2u);
  EXPECT_EQ(static_cast<AABB*>(ColliderOf(o)->shapes[1])->contactSides, 4);
}

TEST(TileCollision, SkippedCollidersAreNeitherTestedNorMoved) {
  enum Case { kNoTileBit, kStatic, kInactive, kFarAway, kNoBody };
  for (const Case k : {kNoTileBit, kStatic, kInactive, kFarAway, kNoBody}) {
    SCOPED_TRACE(static_cast<int>(k));
    PhysicsTestWorld world;
    world.Make(MapPrefab(2, 6, {0, 0, 0, 0, 0, 0,  //
                                1, 1, 1, 1, 1, 1}));
    ColliderSpec s = Walker("Default", {0, -600});
    if (k == kNoTileBit) s.mask = {1};
    if (k == kStatic) s.isStatic = true;
    if (k == kNoBody) s.body = false;
    GameObject* o = world.Make(Prefab(s), {192, 85});
    if (k == kInactive) ColliderOf(o)->SetActive(false);
    if (k == kFarAway) o->activity = 2;
    TilePass();
    EXPECT_FLOAT_EQ(o->GetPosition().y, 85.0f);
    EXPECT_EQ(TileEvents(o), 0u);
    if (BodyOf(o)) {
      EXPECT_EQ(BodyOf(o)->velocity.y, -600.0f);
    }
  }
}

TEST(TileCollision, PassRunsInEditorModeToo) {
  PhysicsTestWorld world;
  world.Make(MapPrefab(2, 6, {0, 0, 0, 0, 0, 0,  //
                              1, 1, 1, 1, 1, 1}));
  GameObject* o = world.Make(Prefab(Walker("Default", {0, -600})), {192, 85});
  Global::inEditor = true;
  Global::deltaTime = kDt;
  TileMapColliderSystem::Instance().Update(kDt);  // the shapes were placed at initialisation
  Global::inEditor = false;
  EXPECT_FLOAT_EQ(o->GetPosition().y, 82.0f);
}

/*
 * Runs ColliderManager::Update on small worlds and checks what it leaves behind: scaled
 * velocities, contact lists, contact side bits, events and messages. Platform and Faller describe
 * the colliders, Prefab turns a description into what world.Make takes, and the tests read the
 * results back through BodyOf, BoxOf and ColliderOf. The pass shortens velocities and leaves the
 * moving to PhysicsManager::Update, so a test that needs motion calls that afterwards or goes
 * through Frame. The managers, the Global flags and the stop request are shared by all tests, so a
 * test that changes startIndex, a flag or the request puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

#include "physics/LineSegment.h"
#include "platform/StopRequest.h"
#include "tests/physics/PhysicsTestWorld.h"

namespace {

// At this step a speed of 600 covers 10 units a frame, which keeps the expected hit times round.
constexpr float kDt = 1.0f / 60.0f;

// Runs one whole frame. The global delta time is set along with the argument so that both agree,
// and the collider pass is listed ahead of the physics step, so that a velocity is clamped before
// it moves anything.
void Frame(float dt = kDt) {
  Global::deltaTime = dt;
  FrameStepper{.plugins = {&ColliderManager::Instance(), &TileMapColliderSystem::Instance(),
                           &PhysicsManager::Instance()}}
      .Step(dt);
}

// A static box without a body, spanning x -200 to 200 and y -10 to 10, on layer 4 and meeting
// layer 1. Layers are bit values, not positions. The first entry of faces is the top: "[0, 1, 1,
// 1]" opens it.
ColliderSpec Platform(const std::string& faces = "[1, 1, 1, 1]") {
  ColliderSpec s;
  s.name = "Platform";
  s.tag = "Platform";
  s.isStatic = true;
  s.index = 4;
  s.mask = {1};
  s.faces = faces;
  s.body = false;
  s.shapes = R"([{"Type": "box", "Center": [0, 0], "Dimension": [400, 20]}])";  // top at y 10
  return s;
}

// A moving box on layer 1 that meets only layer 4, so two of these ignore each other until a mask
// is changed. Its bottom lies 60 below its position: placed at y 75 it is at 15, which is 5 above
// the platform's top.
ColliderSpec Faller(Vector2D velocity, bool gravity = false) {
  ColliderSpec s;
  s.name = "Player";
  s.tag = "Player";
  s.index = 1;
  s.mask = {4};
  s.velocity = velocity;
  s.gravity = gravity;
  return s;  // box 60 x 120
}

}  // namespace

// A pending stop request ends the pass before it tests anything: the
// shutdown follows, and the pass runs whole once the request is gone.
TEST(CollisionPass, AStopRequestEndsThePass) {
  PhysicsTestWorld world;
  world.Make(Prefab(Platform()));
  GameObject* player = world.Make(Prefab(Faller({0, -600})), {0, 75});
  StopRequest::Raise(SIGTERM);
  ColliderManager::Instance().Update(kDt);
  // The request is global and would end the next pass too, so it has to go before the second
  // Update.
  StopRequest::Clear();
  EXPECT_EQ(BodyOf(player)->velocity.y, -600.0f);
  EXPECT_TRUE(player->events.empty());
  ColliderManager::Instance().Update(kDt);
  // Clamping scales the speed instead of zeroing it: 600 x 0.499 x 0.499 leaves about 149, which
  // lies between these two bounds.
  EXPECT_LT(BodyOf(player)->velocity.y, -1.0f);
  EXPECT_GT(BodyOf(player)->velocity.y, -600.0f);
  EXPECT_EQ(player->events.size(), 1u);
}

// Takes one hit from the swept test to the step after it, checking both partners: each gets the
// other as contact or message, and each box records its own side of the touch.
TEST(CollisionPass, FallingBoxIsClampedShortOfAPlatformTop) {
  PhysicsTestWorld world;
  GameObject* platform = world.Make(Prefab(Platform()));
  // Bottom 5 above the top; this frame's fall of 10 would cross it at t = 0.5.
  GameObject* player = world.Make(Prefab(Faller({0, -600})), {0, 75});

  ColliderManager::Instance().Update(kDt);
  // The hit time is 5 / 10 = 0.5, and the pass takes 0.001 off it so that the body ends short of
  // the surface and not on it.
  const float f = 0.5f - 0.001f;
  EXPECT_FLOAT_EQ(BodyOf(player)->velocity.y, -600.0f * f * f);  // after the pair, and again at the end
  // The side bits are 1 left, 2 right, 4 bottom and 8 top, so the player touches with its bottom
  // and the platform with its top.
  EXPECT_EQ(BoxOf(player)->contactSides, 4);
  EXPECT_EQ(BoxOf(platform)->contactSides, 8);
  ASSERT_EQ(player->events.size(), 1u);
  EXPECT_EQ(player->events[0].id, 0);
  EXPECT_TRUE(player->events[0].coalesce);
  ASSERT_EQ(player->messages.size(), 1u);
  EXPECT_EQ(player->messages[0].other, platform);
  EXPECT_EQ(player->messages[0].coalesceMode, 1);
  ASSERT_EQ(platform->messages.size(), 1u);
  EXPECT_EQ(platform->messages[0].other, player);
  // The boxes are still 5 apart here. A hit due within the frame already counts as a contact.
  EXPECT_EQ(ColliderOf(player)->GetContacts(), std::vector<GameObject*>{platform});

  // The step moves the body by the clamped speed, about 149 / 60 = 2.5, so its bottom comes down
  // from 15 to about 12.5 and stays above 10.
  PhysicsManager::Instance().Update(kDt);
  EXPECT_GT(player->GetPosition().y - 60.0f, 10.0f);
}

// The bottom starts 80 above the top and gets there within the first few dozen of the 180 frames.
// The rest of them check that a resting body, pulled down anew each frame, never sinks in.
TEST(CollisionPass, BodyUnderGravityLandsAndStaysOnThePlatform) {
  PhysicsTestWorld world;
  world.Make(Prefab(Platform()));
  GameObject* player = world.Make(Prefab(Faller({0, 0}, true)), {0, 150});
  for (int i = 0; i < 180; ++i) {
    Frame();
    ASSERT_GT(player->GetPosition().y - 60.0f, 10.0f) << "frame " << i;
  }
  EXPECT_LT(player->GetPosition().y - 60.0f, 10.5f);  // came down onto it
  // The step adds gravity after the pass has clamped, so a resting body still shows up to 3500 /
  // 60 = 58.3 of downward speed.
  EXPECT_LT(std::fabs(BodyOf(player)->velocity.y), 60.0f);  // no more than one frame of gravity left
}

TEST(CollisionPass, OpenTopFaceLetsTheBodyFallThroughAsContacts) {
  PhysicsTestWorld world;
  GameObject* platform = world.Make(Prefab(Platform("[0, 1, 1, 1]")));
  GameObject* player = world.Make(Prefab(Faller({0, -600})), {0, 75});
  ColliderManager::Instance().Update(kDt);
  EXPECT_FLOAT_EQ(BodyOf(player)->velocity.y, -600.0f);
  EXPECT_TRUE(ColliderOf(player)->GetContacts().empty());  // apart and no hit: not touching yet

  // Counts the frames in which the boxes overlap. Without the check on it below, a body that never
  // got inside would skip the velocity test and still pass.
  int framesInside = 0;
  for (int i = 0; i < 30; ++i) {
    Frame();
    const float bottom = player->GetPosition().y - 60.0f;
    const float top = player->GetPosition().y + 60.0f;
    if (bottom < 10.0f && top > -10.0f) {
      ++framesInside;
      // The pass ran before this frame's step, so compare the contacts it left.
      EXPECT_FLOAT_EQ(BodyOf(player)->velocity.y, -600.0f);
    }
  }
  EXPECT_GT(framesInside, 0);
  // Thirty frames at 10 units each bring the centre from 75 to about -225, well below the
  // platform.
  EXPECT_LT(player->GetPosition().y, -100.0f);  // fell through
  (void)platform;
}

// Adding an unreachable platform lowers the remaining speed from about 149 to about 75, because
// the scaling is repeated per static pair. The result therefore depends on how many statics a body
// is paired with, and a change that skips distant pairs must still account for them.
TEST(CollisionPass, EveryStaticPairRescalesTheVelocityWithAllTimesSoFar) {
  PhysicsTestWorld world;
  world.Make(Prefab(Platform()));
  ColliderSpec far = Platform();
  far.name = "Far";
  world.Make(Prefab(far), {5000, 0});  // a static that the faller never reaches
  GameObject* player = world.Make(Prefab(Faller({0, -600})), {0, 75});

  ColliderManager::Instance().Update(kDt);
  // Once after the hitting pair, again after the pair with the far static
  // (the times gathered so far still apply), once more at the end.
  const float f = 0.5f - 0.001f;
  EXPECT_FLOAT_EQ(BodyOf(player)->velocity.y, -600.0f * f * f * f);
}

TEST(CollisionPass, StaticCollidersAreTestedFirstWhateverTheListOrder) {
  PhysicsTestWorld world;
  GameObject* player = world.Make(Prefab(Faller({0, -600})), {0, 75});
  GameObject* platform = world.Make(Prefab(Platform()));
  // Makes sure that the mover really stands ahead of the static in the list, as otherwise the test
  // would say nothing about the sorting.
  ASSERT_EQ(world.colliders.front(), ColliderOf(player));
  ColliderManager::Instance().Update(kDt);
  const float f = 0.5f - 0.001f;
  EXPECT_FLOAT_EQ(BodyOf(player)->velocity.y, -600.0f * f * f);
  EXPECT_EQ(BoxOf(platform)->contactSides, 8);
  EXPECT_EQ(world.colliders.front(), ColliderOf(player));  // the manager sorts a copy
}

TEST(CollisionPass, EnemyAndPlayerNeverClampEachOther) {
  PhysicsTestWorld world;
  // Two boxes each, side by side, so the pair adds two impact times on x.
  const std::string twoBoxes =
      R"([{"Type": "box", "Center": [0, 0], "Dimension": [20, 20]}, {"Type": "box", "Center": [0, 30], "Dimension": [20, 20]}])";
  ColliderSpec p = Faller({600, 0});
  // Both movers are on layer 1, so each needs that layer in its mask for the pair to be tested at
  // all.
  p.mask = {1};
  p.shapes = twoBoxes;
  ColliderSpec e = p;
  e.name = "Kappa";
  e.tag = "Enemy";
  e.velocity = Vector2D(-600, 0);
  GameObject* player = world.Make(Prefab(p), {0, 0});
  GameObject* enemy = world.Make(Prefab(e), {30, 0});  // gap 10, closing at 20 per frame

  ColliderManager::Instance().Update(kDt);
  EXPECT_EQ(BodyOf(player)->velocity, Vector2D(600, 0));
  EXPECT_EQ(BodyOf(enemy)->velocity, Vector2D(-600, 0));
  EXPECT_TRUE(ColliderOf(player)->xImpactTimes.empty());
  EXPECT_TRUE(ColliderOf(enemy)->xImpactTimes.empty());
  EXPECT_EQ(ColliderOf(player)->GetContacts().size(), 2u);  // one per touching box pair
  // Two box pairs touch, yet the owners get one event and one message, while the contact list
  // keeps an entry for each pair.
  EXPECT_EQ(player->events.size(), 1u);
  EXPECT_EQ(enemy->messages.size(), 1u);
  EXPECT_EQ(BoxOf(player)->contactSides, 2);

  // The same pair with a default-tagged mover is clamped.
  PhysicsTestWorld other;
  e.tag = "Default";
  GameObject* p2 = other.Make(Prefab(p), {0, 0});
  other.Make(Prefab(e), {30, 0});
  // The first world is still alive and holds list 0, so the pass starts at list 1 to leave its
  // pair alone.
  ColliderManager::Instance().startIndex = 1;  // only the second world
  ColliderManager::Instance().Update(kDt);
  ColliderManager::Instance().startIndex = 0;
  // The gap of 10 closes at 20 a frame, again a hit at 0.5. A single scaling by 0.499 gives 299.4,
  // already under this limit.
  EXPECT_LT(BodyOf(p2)->velocity.x, 600.0f * 0.5f);
}

TEST(CollisionPass, AutoSplitPushesOutOfAStaticBoxAndTheOwnerFollows) {
  for (const bool split : {true, false}) {
    SCOPED_TRACE(split ? "AutoSplit" : "no AutoSplit");
    PhysicsTestWorld world;
    world.Make(Prefab(Platform()));
    ColliderSpec s = Faller({0, 0});
    s.autoSplit = split;
    GameObject* box = world.Make(Prefab(s), {0, 67});  // bottom at 7: 3 into the top
    ColliderManager::Instance().Update(kDt);
    // The push leaves one unit of clearance: top 10, plus 1, plus the half height of 60 gives 71.
    // The owner's position is read here, so it must have moved along with its box.
    EXPECT_FLOAT_EQ(box->GetPosition().y, split ? 71.0f : 67.0f);
    // The overlap is a contact with or without the push.
    EXPECT_EQ(ColliderOf(box)->GetContacts().size(), 1u);
    EXPECT_EQ(box->events.size(), 1u);
  }
}

TEST(CollisionPass, MasksMustAllowTheContactBothWays) {
  PhysicsTestWorld world;
  ColliderSpec a = Faller({0, 0});
  a.index = 1;
  a.mask = {2};
  ColliderSpec b = a;
  b.index = 2;
  b.mask = {4};  // a is in nothing b collides with
  GameObject* oa = world.Make(Prefab(a));
  GameObject* ob = world.Make(Prefab(b));
  ColliderManager::Instance().Update(kDt);
  EXPECT_TRUE(ColliderOf(oa)->GetContacts().empty());
  EXPECT_TRUE(oa->events.empty());

  // The mask is the OR of the given layers, 1 | 4 = 5. It now holds a's layer, and a's mask held
  // b's from the start, so the pair passes both checks.
  ColliderOf(ob)->SetCollideWith({1, 4});
  EXPECT_EQ(ColliderOf(ob)->collideMask, 5u);
  ColliderManager::Instance().Update(kDt);
  EXPECT_EQ(ColliderOf(oa)->GetContacts(), std::vector<GameObject*>{ob});
}

TEST(CollisionPass, SwitchedOffOrFarAwayCollidersMeetNothing) {
  for (const bool farAway : {false, true}) {
    SCOPED_TRACE(farAway ? "activity 2" : "inactive");
    PhysicsTestWorld world;
    world.Make(Prefab(Platform()));
    GameObject* player = world.Make(Prefab(Faller({0, -600})), {0, 75});
    world.Make(Prefab(Faller({0, 0})), {0, 75});  // overlapping neighbour of the same layer mask
    ColliderManager::Instance().Update(kDt);
    // The first pass has to leave contacts behind, or the emptiness after the second would prove
    // nothing.
    ASSERT_FALSE(ColliderOf(player)->GetContacts().empty());
    // The first pass scaled the velocity down. It is set back so that any clamping in the second
    // would show.
    BodyOf(player)->velocity = Vector2D(0, -600);
    if (farAway) {
      player->activity = 2;
    } else {
      ColliderOf(player)->SetActive(false);
    }
    ColliderManager::Instance().Update(kDt);
    EXPECT_TRUE(ColliderOf(player)->GetContacts().empty());
    EXPECT_EQ(BodyOf(player)->velocity.y, -600.0f);
  }
}

// Both lines cross the same box, so the contact lists get an entry per line while events and
// messages are merged per pair of owners.
TEST(CollisionPass, SlashLinesGiveOneEventAndMessagePerFrame) {
  PhysicsTestWorld world;
  ColliderSpec enemy = Faller({0, 0});
  enemy.tag = "Enemy";
  enemy.index = 1;
  enemy.mask = {32};
  GameObject* kappa = world.Make(Prefab(enemy), {0, 0});
  ColliderSpec slash;
  slash.name = "Slash";
  slash.tag = "Player_Slash";
  slash.index = 32;
  slash.mask = {1};
  slash.body = false;
  slash.shapes =
      R"([{"Type": "line", "Center": [0, 0], "Scale": 200, "Angle": 30}, {"Type": "line", "Center": [0, 10], "Scale": 200, "Angle": 30}])";
  GameObject* cut = world.Make(Prefab(slash), {0, 0});

  ColliderManager::Instance().Update(kDt);
  EXPECT_EQ(ColliderOf(kappa)->GetContacts().size(), 2u);
  EXPECT_EQ(ColliderOf(cut)->GetContacts().size(), 2u);
  EXPECT_EQ(kappa->events.size(), 1u);
  EXPECT_EQ(kappa->messages.size(), 1u);
  EXPECT_EQ(cut->messages.size(), 1u);
  EXPECT_TRUE(ColliderOf(kappa)->xImpactTimes.empty());  // lines stop nothing
  EXPECT_TRUE(ColliderOf(kappa)->yImpactTimes.empty());
}

TEST(CollisionPass, StateListsNeverMeetAndAFrozenListKeepsItsContacts) {
  PhysicsTestWorld game;
  GameObject* a = game.Make(Prefab(Faller({0, 0})));
  ColliderSpec s = Faller({0, 0});
  s.mask = {1};
  GameObject* b = game.Make(Prefab(s));
  PhysicsTestWorld pause;
  // Same layer, mask and place as b, so the two would meet if the pass ever mixed the lists.
  GameObject* c = pause.Make(Prefab(s));
  ColliderManager::Instance().Update(kDt);
  EXPECT_EQ(ColliderOf(b)->GetContacts().size(), 0u);  // b's mask holds only layer 1, a is layer 1 but a's mask is 4
  EXPECT_TRUE(ColliderOf(c)->GetContacts().empty());   // alone in its list

  ColliderOf(a)->SetCollideWith({1});
  ColliderManager::Instance().Update(kDt);
  ASSERT_EQ(ColliderOf(b)->GetContacts(), std::vector<GameObject*>{a});

  ColliderManager& m = ColliderManager::Instance();
  // A start index past the last list freezes them all. The first object is then moved far off, so
  // a rebuilt contact list would come out empty.
  m.startIndex = m.ListCount();
  game.objects.front()->SetPosition({1000, 0});
  m.Update(kDt);
  EXPECT_EQ(ColliderOf(b)->GetContacts(), std::vector<GameObject*>{a});  // not rebuilt
  m.startIndex = 0;
}

TEST(CollisionPass, RemoveTakesTheColliderAndItsOwnerOutOfItsList) {
  PhysicsTestWorld world;
  ColliderSpec s = Faller({0, 0});
  s.mask = {1};
  GameObject* a = world.Make(Prefab(s));
  GameObject* b = world.Make(Prefab(s));
  ColliderManager::Instance().Update(kDt);
  ASSERT_EQ(ColliderOf(b)->GetContacts(), std::vector<GameObject*>{a});
  // No pass runs after this: Shutdown itself must take the owner out of the other contact lists,
  // which hold plain pointers and would otherwise keep naming a collider that is gone.
  ColliderOf(a)->Shutdown();
  EXPECT_EQ(world.colliders, std::vector<ColliderComponent*>{ColliderOf(b)});
  EXPECT_TRUE(ColliderOf(b)->GetContacts().empty());
  EXPECT_TRUE(ColliderOf(a)->shapes.empty());
}

TEST(CollisionPass, EditorAndReplaySkipThePass) {
  PhysicsTestWorld world;
  world.Make(Prefab(Platform()));
  GameObject* player = world.Make(Prefab(Faller({0, -600})), {0, 75});
  Global::inEditor = true;
  ColliderManager::Instance().Update(kDt);
  // Cleared before the replay flag is set, so that each of the two has to stop the pass by itself.
  Global::inEditor = false;
  Global::playbackState = Global::PLAYBACK_REPLAY;
  ColliderManager::Instance().Update(kDt);
  Global::playbackState = Global::PLAYBACK_OFF;
  EXPECT_EQ(BodyOf(player)->velocity.y, -600.0f);
  EXPECT_TRUE(player->events.empty());
}

TEST(CollisionPass, ColliderWithoutATransformIsReportedAndLeftOut) {
  PhysicsTestWorld world;
  CapturedLog log;
  // Layer and mask both fit the collider made below, so only the missing transform keeps the two
  // apart. The log capture is already in place because the first report comes while the object is
  // being made.
  GameObject* loose = world.Make(
      R"({"Name": "Loose", "data": [{"ComponentName": "ColliderComponent", "CollisionIndex": 1, "CollideWithVector": [1],
          "CollisionShapes": [{"Type": "box", "Center": [0, 0], "Dimension": [10, 10]}]}]})");
  EXPECT_TRUE(log.Contains("No Parent Matrix"));
  ColliderSpec s = Faller({0, 0});
  s.mask = {1};
  GameObject* other = world.Make(Prefab(s));
  ColliderManager::Instance().Update(kDt);
  EXPECT_TRUE(log.Contains("Parent matrix not found"));
  EXPECT_TRUE(ColliderOf(other)->GetContacts().empty());
  EXPECT_TRUE(loose->events.empty());
}

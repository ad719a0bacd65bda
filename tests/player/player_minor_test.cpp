/*
 * Exercises the smaller player behaviours (possession, dragging, chasing and the finisher) on
 * fixture prefabs. Tests set public fields and call the behaviours directly, or let timers,
 * messages and the dispatcher reach them, then read the resulting state. Physics is not stepped,
 * so a velocity set by a behaviour moves nothing and positions change just where code assigns
 * them. Time comes from two sources: some checks compare Global::totalTime with a stored press
 * time, others need frames to run so that timers advance.
 */
#include <cmath>

#include "ai/WanyudoAI.h"
#include "gameplay/ObjectPossessBehaviour.h"
#include "gameplay/ObjectStunBehaviour.h"
#include "gameplay/PlayerChaseBehaviour.h"
#include "gameplay/PlayerDragBehaviour.h"
#include "gameplay/PlayerFinisherBehaviour.h"
#include "gameplay/PlayerPossessBehaviour.h"
#include "tests/player/PlayerTestWorld.h"

namespace {

class PlayerMinorTest : public PlayerTestWorld {
 protected:
  // Pass false to get the object with its components created but not initialised. Returns null if
  // the prefab can't be made, so callers assert on the result before using it.
  GameObject* Make(const std::string& prefab, bool initialise = true) {
    GameObject* object = GameObjectFactory::Instance().CreatePrefab(prefab);
    if (object && initialise) object->InitializeComponents();
    return object;
  }
};

float Speed(const PhysicsCom* body) { return std::sqrt(body->velocity.x * body->velocity.x + body->velocity.y * body->velocity.y); }

// Possession is delayed: the target waits in pendingTarget until the timer fires, then moves to
// possessedTarget and changes its animation and AI state.
TEST_F(PlayerMinorTest, PossessLoadsItsKeysAndItsTimerPossessesThePendingWanyudo) {
  ASSERT_NE(MakePlayer(), nullptr);
  auto* possess = player->GetComponent<PlayerPossessBehaviour>();
  ASSERT_NE(possess, nullptr);
  EXPECT_FLOAT_EQ(possess->indicatorScale, 1.2f);
  EXPECT_FLOAT_EQ(possess->duration, 3.0f);
  ASSERT_NE(possess->possessTimer, nullptr);
  EXPECT_FLOAT_EQ(possess->possessTimer->interval, 3.0f);
  EXPECT_EQ(possess->possessTimer->repeat, 1);
  EXPECT_FALSE(possess->possessTimer->IsRunning());

  GameObject* target = Make("prefab/target.json", false);
  ASSERT_NE(target, nullptr);
  possess->pendingTarget = target;
  possess->possessTimer->Start();
  // Slightly more than the 3 second interval, so rounding in the summed frame times can't leave
  // the timer just short of firing.
  Seconds(3.1f);
  EXPECT_EQ(possess->possessedTarget, target);
  EXPECT_EQ(possess->pendingTarget, nullptr);
  EXPECT_EQ(target->GetComponent<AnimationSpriteCom>()->GetPlayLabel(), "possess");
  EXPECT_EQ(target->GetComponent<WanyudoAI>()->state, AI_POSSESSED);

  // Without a pending target the timer leaves the last one.
  possess->OnPossessTimer();
  // The pending target is taken over even when it is null, so a second firing clears
  // possessedTarget.
  EXPECT_EQ(possess->possessedTarget, nullptr);
}

TEST_F(PlayerMinorTest, ADragPressStaysADragWhileTheMouseStaysNear) {
  GameObject* chaser = Make("prefab/chaser.json");
  ASSERT_NE(chaser, nullptr);
  auto* drag = chaser->GetComponent<PlayerDragBehaviour>();
  ASSERT_NE(drag, nullptr);
  EXPECT_FLOAT_EQ(drag->minMouseDownTime, 0.2f);
  EXPECT_FLOAT_EQ(drag->deactivateDistance, 40.0f);
  EXPECT_EQ(drag->dragTarget, nullptr);

  Global::camMatrix.m[3] = -100.0f;
  Global::camMatrix.m[7] = 0.0f;
  // The hold time starts at zero, below the 0.2 second minimum, so the first two calls are decided
  // by distance alone.
  drag->pressTime = Global::totalTime;
  drag->pressPoint = Vector2D(100.0f, 0.0f);  // the centre of the view
  // With the camera at x 100, screen x 640 is world x 100. The mouse is therefore 40 from the
  // press point, exactly the limit, which still counts as near; 41 does not.
  Keys().mouseX = 640.0f + 40.0f;
  Keys().mouseY = 360.0f;
  EXPECT_TRUE(drag->DragUpdate(kDt, Vector2D()));
  Keys().mouseX = 640.0f + 41.0f;
  EXPECT_FALSE(drag->DragUpdate(kDt, Vector2D()));  // moved away: a slash instead

  // Held long enough, but nothing to hold.
  Global::totalTime += 0.2f;
  EXPECT_FALSE(drag->DragUpdate(kDt, Vector2D()));
  // The camera matrix is global and outlives this test, so its offset is put back to 0.
  Global::camMatrix.m[3] = 0.0f;
}

TEST_F(PlayerMinorTest, AHeldObjectClosesASixthOfTheWayEachFrameAndIsThrownOnRelease) {
  GameObject* chaser = Make("prefab/chaser.json");
  GameObject* target = Make("prefab/target.json", false);
  ASSERT_NE(chaser, nullptr);
  ASSERT_NE(target, nullptr);
  auto* drag = chaser->GetComponent<PlayerDragBehaviour>();
  auto* targetBody = target->GetComponent<PhysicsCom>();
  auto* targetCollider = target->GetComponent<ColliderComponent>();
  // Gives the drag something to switch off: an active collider and a nonzero force, both of which
  // must be gone while the object is held.
  targetCollider->SetActive(true);
  targetBody->force = Vector2D(5.0f, 5.0f);
  drag->dragTarget = target;
  // A press one second old is past the minimum hold time, so the first update already grips the
  // target.
  drag->pressTime = Global::totalTime - 1.0f;

  EXPECT_TRUE(drag->DragUpdate(kDt, Vector2D(600.0f, -60.0f)));
  EXPECT_FALSE(targetBody->enabled);
  EXPECT_FALSE(targetCollider->active);
  EXPECT_EQ(targetBody->force, Vector2D(0.0f, 0.0f));
  EXPECT_NEAR(target->GetPosition().x, 100.0f, 1e-3f);
  EXPECT_NEAR(target->GetPosition().y, -10.0f, 1e-3f);
  // The step is a sixth of the remaining distance, so it shrinks each time: 600 / 6 gives 100,
  // then 500 / 6 adds about 83.3 for 183.3.
  drag->DragMove(kDt, Vector2D(600.0f, -60.0f));
  EXPECT_NEAR(target->GetPosition().x, 100.0f + 500.0f / 6.0f, 1e-3f);

  target->SetPosition(Vector2D(321.0f, 12.0f));
  // False is returned both after letting an object go and when nothing is held, so the result
  // doesn't tell the two apart.
  EXPECT_FALSE(drag->DragRelease());
  EXPECT_EQ(drag->dragTarget, nullptr);
  EXPECT_TRUE(targetBody->enabled);
  EXPECT_TRUE(targetCollider->active);
  auto* possess = target->GetComponent<ObjectPossessBehaviour>();
  auto* stun = target->GetComponent<ObjectStunBehaviour>();
  ASSERT_NE(possess, nullptr);
  ASSERT_NE(stun, nullptr);
  EXPECT_TRUE(possess->thrown);
  EXPECT_EQ(possess->throwOrigin, Vector2D(321.0f, 12.0f));
  EXPECT_TRUE(stun->thrown);
  EXPECT_EQ(stun->releasePos, Vector2D(321.0f, 12.0f));
  EXPECT_FALSE(drag->DragRelease());  // nothing held any more
}

// The expected speed is 50 + 100 * t * t, with t the seconds on the chase timer: 50 before it
// starts, 150 after one second and 450 after two. The chaser stays where it is, so the distance to
// the target is the same each time.
TEST_F(PlayerMinorTest, AChaseAcceleratesWithTheSquareOfItsTime) {
  GameObject* chaser = Make("prefab/chaser.json");
  GameObject* target = Make("prefab/target.json", false);
  ASSERT_NE(chaser, nullptr);
  auto* chase = chaser->GetComponent<PlayerChaseBehaviour>();
  ASSERT_NE(chase, nullptr);
  EXPECT_FLOAT_EQ(chase->speed, 100.0f);
  ASSERT_NE(chase->chaseTimer, nullptr);
  EXPECT_FALSE(chase->chaseTimer->IsRunning());
  auto* body = chaser->GetComponent<PhysicsCom>();

  chase->Update(kDt);  // no target: stays as it is
  EXPECT_EQ(body->velocity, Vector2D(0.0f, 0.0f));

  chase->chaseTarget = target;
  target->SetPosition(Vector2D(30.0f, 40.0f));
  chase->Update(kDt);
  EXPECT_FLOAT_EQ(Speed(body), 50.0f);
  EXPECT_NEAR(body->velocity.x, 30.0f, 1e-4f);
  EXPECT_NEAR(body->velocity.y, 40.0f, 1e-4f);

  chase->chaseTimer->Start();
  AfterInput();  // the timer joins the list
  Seconds(1.0f);
  chase->Update(kDt);
  // One frame more or less on the timer shifts the speed by about 3.3 here and 6.7 at two seconds,
  // so the tolerances allow a little less than a frame of drift.
  EXPECT_NEAR(Speed(body), 150.0f, 3.0f);
  Seconds(1.0f);
  chase->Update(kDt);
  EXPECT_NEAR(Speed(body), 450.0f, 6.0f);

  // AIManager updates it once it has joined a list.
  AIManager::Instance().Update(kDt);
  EXPECT_NE(std::find(ai.begin(), ai.end(), chase), ai.end());
}

// A collision counts just while chasing is set and the other object is the player. The first two
// calls each miss one of these conditions and must change nothing.
TEST_F(PlayerMinorTest, TouchingThePlayerEndsTheChaseAndAllowsStrokesAgain) {
  ASSERT_NE(MakePlayer(), nullptr);
  GameObject* chaser = Make("prefab/chaser.json");
  auto* chase = chaser->GetComponent<PlayerChaseBehaviour>();
  auto* look = chaser->GetComponent<AnimationSpriteCom>();
  chase->OnCollide(player);  // not chasing
  EXPECT_TRUE(look->visible);

  chase->chasing = true;
  chase->chaseTimer->Start();
  chase->OnCollide(chaser);  // not the player
  EXPECT_TRUE(chase->chasing);
  // Sent through the object's message queue rather than by a direct call, which also checks that a
  // collision message reaches OnCollide.
  chaser->PostMessage(EVENT_COLLISION, player, COALESCE_NONE);
  chaser->ProcessMessages();
  EXPECT_FALSE(chase->chasing);
  EXPECT_FALSE(look->visible);
  EXPECT_FALSE(chase->chaseTimer->IsRunning());
}

// The finisher code is the dispatched value and the second argument is the event id; both must
// match. Each of the first two dispatches gets one of them wrong and must log nothing.
TEST_F(PlayerMinorTest, OnlyFinisherCode546IsHandled) {
  GameObject* chaser = Make("prefab/chaser.json");
  auto* finisher = chaser->GetComponent<PlayerFinisherBehaviour>();
  ASSERT_NE(finisher, nullptr);
  EXPECT_GE(finisher->listenerId, 0);
  EXPECT_EQ(finisher->finishers.size(), 1u);

  EventDispatcher::Instance().Dispatch<unsigned>(545u, 2);
  EventDispatcher::Instance().Dispatch<unsigned>(546u, 1);  // another event id
  EXPECT_EQ(LogText().find("ULTIMATE PALM STRIKES"), std::string::npos);
  EventDispatcher::Instance().Dispatch<unsigned>(546u, 2);
  const std::string text = LogText();
  EXPECT_NE(text.find("[INFO]"), std::string::npos);
  EXPECT_NE(text.find("ULTIMATE PALM STRIKES"), std::string::npos);

  finisher->Shutdown();
  // Shutdown must remove the listener as well as reset the id, or the dispatcher would keep
  // calling a component that has been shut down.
  EXPECT_EQ(finisher->listenerId, -1);
  EXPECT_TRUE(EventDispatcher::Instance().GetDispatcher<unsigned>()->listeners.empty());
}

}  // namespace

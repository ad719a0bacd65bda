#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/CleanupSystem.h"
#include "engine/TweenSystem.h"
#include "render/ConePS.h"
#include "tests/frame/FrameTestSupport.h"
#include "tests/support/FrameStepper.h"

namespace {

class Cleanup : public testing::Test {
 protected:
  static CleanupSystem& System() { return CleanupSystem::Instance(); }
  std::vector<std::string> log;  // outlives the objects, which log their deletion
  ScratchLists lists;
};

}  // namespace

TEST_F(Cleanup, QueuedObjectsAreDestroyedOnceAndUnfiled) {
  ProbeComponent* probe = nullptr;
  GameObject* a = MakeObject("A", &log, &probe);
  GameObject* b = MakeObject("B", &log);
  System().Destroy(a);
  System().Destroy(nullptr);  // ignored
  System().Destroy(a);        // twice: still destroyed once
  System().Destroy(b);
  EXPECT_EQ(System().pending.size(), 3u);
  System().Update(0.0f);
  // A pass shuts every object down before it deletes any: a shutdown never
  // meets another object's freed components.
  EXPECT_EQ(log, (std::vector<std::string>{"A.shutdown", "B.shutdown", "A.delete", "B.delete"}));
  EXPECT_TRUE(System().pending.empty());
  EXPECT_TRUE(lists.objects.empty());
  EXPECT_TRUE(lists.index.empty());
  (void)probe;
}

TEST_F(Cleanup, ObjectsQueuedDuringThePassGoInTheNextOne) {
  ProbeComponent* probe = nullptr;
  GameObject* a = MakeObject("A", &log, &probe);
  GameObject* b = MakeObject("B", &log);
  probe->onShutdown = [&] {
    System().Destroy(b);  // another object: next pass
    System().Destroy(a);  // itself again: nothing left behind
  };
  System().Destroy(a);
  System().Update(0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"A.shutdown", "A.delete"}));
  ASSERT_EQ(System().pending.size(), 1u);
  EXPECT_EQ(System().pending[0], b);
  System().Update(0.0f);
  EXPECT_EQ(log.back(), "B.delete");
  EXPECT_TRUE(System().pending.empty());
}

TEST_F(Cleanup, EntryOfAnObjectDeletedWithItsStateIsDropped) {
  GameObject* a = MakeObject("A", &log);
  System().Destroy(a);
  GameObjectFactory::Instance().ClearTopObjects();  // no CleanupSystem::Clear
  EXPECT_TRUE(System().pending.empty());
  System().Update(0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"A.delete"}));  // never shut down, never touched again
}

TEST_F(Cleanup, ClearEmptiesTheQueueWithoutDestroying) {
  MakeObject("A", &log);
  System().Destroy(lists.objects[0]);
  System().Clear();
  System().Update(0.0f);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(lists.objects.size(), 1u);
}

TEST_F(Cleanup, NonLoopingParticlesHoldTheObjectUntilTheLastOneDies) {
  struct Case {
    bool looping;
    int passesAlive;
  };
  for (const Case c : {Case{false, 2}, Case{true, 0}}) {
    GameObject* object = MakeObject("Boom", &log);
    auto* cone = new ConePS();
    cone->looping = c.looping;
    cone->startLifeTime = 1.0f;
    cone->maxParticles = 2;
    object->AddComponent(cone);
    cone->Initialize();
    cone->Emit();
    System().Destroy(object);
    int passes = 0;
    while (!lists.objects.empty() && passes < 5) {
      if (passes == c.passesAlive) cone->Update(1.5f);  // its one particle dies
      System().Update(0.0f);
      ++passes;
    }
    EXPECT_EQ(passes, c.passesAlive + 1) << "looping " << c.looping;
    EXPECT_TRUE(System().pending.empty());
  }
}

// Timers and tweens made for a component never reach it once its object is
// gone, whichever way the object went (checked under the sanitizers).
TEST_F(Cleanup, DestroyedObjectsCancelTheirTimersAndTweens) {
  for (int way = 0; way < 2; ++way) {
    ProbeComponent* probe = nullptr;
    MakeObject("A", &log, &probe);
    TimerManager::Instance().AddTimer(probe, &ProbeComponent::Tick, 0.1f, 0)->Start();
    TimerManager::Instance().Update(0.0f);  // listed
    TimerManager::Instance().AddTimer(probe, &ProbeComponent::Tick, 0.1f, 0)->Start();  // still pending
    int done = 0;
    TweenSystem::Instance().AddTween<float>(probe, &probe->alpha, EaseLinear, [&] { ++done; }, 0.0f, 0.5f);
    float elsewhere = 0.0f;
    TweenSystem::Instance().AddTween<float>(&elsewhere, EaseLinear, [&] { probe->Tick(); }, 1.0f, 0.5f, probe);

    if (way == 0) {
      System().Destroy(lists.objects[0]);
      System().Update(0.0f);
    } else {
      GameObjectFactory::Instance().ClearTopObjects();
    }
    log.clear();
    for (int i = 0; i < 10; ++i)
      FrameStepper{.plugins = {&TweenSystem::Instance(), &TimerManager::Instance()}}.Step(0.1f);
    EXPECT_TRUE(log.empty()) << "way " << way;
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(lists.timers.empty());
    EXPECT_TRUE(TimerManager::Instance().pending.empty());
    EXPECT_TRUE(TweenSystem::Instance().tweens.empty());
  }
}

namespace {
// Runs whatever it is given when its timer fires.
struct Trigger {
  std::function<void()> act;
  void Fire() { act(); }
};
}  // namespace

// An object whose components have a timer and tweens under way goes away
// between frames or from a callback inside either pass: nothing of it is
// reached afterwards (checked under the sanitizers), and a tween nobody owns
// runs on.
TEST_F(Cleanup, ObjectDestroyedMidFlightLeavesNoTimerOrTweenBehind) {
  enum When { kBetweenFrames, kInTimerPass, kInTweenPass };
  for (When when : {kBetweenFrames, kInTimerPass, kInTweenPass}) {
    TimerManager& timers = TimerManager::Instance();
    TweenSystem& tweens = TweenSystem::Instance();
    ProbeComponent* probe = nullptr;
    GameObject* object = MakeObject("A", &log, &probe);
    auto* second = new ProbeComponent(&log, "B");
    object->AddComponent(second);
    timers.AddTimer(probe, &ProbeComponent::Tick, 0.1f, 0)->Start();
    tweens.AddTween<float>(probe, &probe->alpha, EaseLinear, nullptr, 0.0f, 1.0f);
    tweens.AddTween<float>(second, &second->alpha, EaseLinear, [second] { second->Tick(); }, 0.0f, 1.0f);
    float unowned = 0.0f;
    tweens.AddTween<float>(&unowned, EaseLinear, nullptr, 1.0f, 1.0f);

    Trigger trigger{[object] { GameObjectFactory::Instance().Destroy(object); }};
    if (when == kInTimerPass) timers.AddTimer(&trigger, &Trigger::Fire, 0.3f, 1)->Start();
    float fuse = 0.0f;
    if (when == kInTweenPass) tweens.AddTween<float>(&fuse, EaseLinear, [&] { trigger.Fire(); }, 1.0f, 0.35f);

    log.clear();
    for (int frame = 0; frame < 12; ++frame) {
      if (when == kBetweenFrames && frame == 4) {
        System().Destroy(object);
        System().Update(0.0f);
      }
      timers.Update(0.1f);
      tweens.Update(0.1f);
    }
    const auto gone = std::find(log.begin(), log.end(), "A.delete");
    ASSERT_NE(gone, log.end()) << "way " << when;
    EXPECT_GT(std::count(log.begin(), gone, "A.tick"), 0) << "way " << when;  // it was running
    EXPECT_EQ(std::count(gone, log.end(), "A.tick") + std::count(log.begin(), log.end(), "B.tick"), 0)
        << "way " << when;
    EXPECT_FLOAT_EQ(unowned, 1.0f) << "way " << when;
    EXPECT_TRUE(lists.objects.empty());
    EXPECT_TRUE(tweens.tweens.empty());
    for (ITimer* timer : lists.timers) EXPECT_EQ(timer->OwnerAddress(), &trigger);
    timers.RemoveOwner(&trigger);
  }
}

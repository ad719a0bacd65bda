#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/TimerManager.h"

namespace {

struct Owner {
  void Tick() {
    ++calls;
    if (onTick) onTick(this);
  }
  int calls = 0;
  void (*onTick)(Owner*) = nullptr;
  Timer<Owner>* timer = nullptr;
};

class Timers : public testing::Test {
 protected:
  void SetUp() override { Manager().lists.push_back(&list); }
  void TearDown() override {
    Manager().RemoveList(&list);
    Manager().startIndex = 0;
  }
  static TimerManager& Manager() { return TimerManager::Instance(); }
  // Moves pending timers into the newest list without ticking anything.
  static void Settle() { Manager().Update(0.0f); }

  TimerManager::TimerList list;
};

struct TimerCase {
  const char* what;
  float interval;
  int32_t repeat;
  std::vector<float> steps;
  int calls;
  bool running;
  bool finished;
  float elapsed;
  int32_t count;
};

// Test names in the CTest listing instead of a byte dump.
inline void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.what; }

class TimerCases : public Timers, public testing::WithParamInterface<TimerCase> {};

}  // namespace

TEST_P(TimerCases, TicksAsSpecified) {
  const TimerCase& c = GetParam();
  Owner owner;
  Timer<Owner>* timer = Manager().AddTimer(&owner, &Owner::Tick, c.interval, c.repeat);
  timer->Start();
  Settle();
  for (float dt : c.steps) Manager().Update(dt);
  EXPECT_EQ(owner.calls, c.calls);
  EXPECT_EQ(timer->running, c.running);
  EXPECT_EQ(timer->finished, c.finished);
  EXPECT_NEAR(timer->elapsed, c.elapsed, 1e-5f);
  EXPECT_EQ(timer->count, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerCases,
    testing::Values(
        // A one-shot fires in the update where 0.5 s is reached, then reads stopped, finished, zeroed.
        TimerCase{"one shot", 0.5f, 1, {0.25f, 0.24f, 0.01f, 0.5f}, 1, false, true, 0.0f, 0},
        TimerCase{"repeat ten", 0.1f, 10, std::vector<float>(12, 0.1f), 10, false, true, 0.0f, 0},
        // The remainder carries over: 0.07 + 0.07 = 0.14 gives one tick and keeps 0.04.
        TimerCase{"carry over", 0.1f, 0, {0.07f, 0.07f}, 1, true, false, 0.04f, 1},
        // A long frame: one tick per update until the backlog is gone.
        TimerCase{"backlog", 0.1f, 0, {0.25f}, 1, true, false, 0.15f, 1},
        TimerCase{"backlog drains", 0.1f, 0, {0.25f, 0.0f, 0.0f, 0.0f}, 2, true, false, 0.05f, 2},
        TimerCase{"endless clock counts frames", 0.0001f, 0, std::vector<float>(5, 1.0f / 60.0f), 5, true, false,
                  5.0f / 60.0f - 5 * 0.0001f, 5}),
    [](const testing::TestParamInfo<TimerCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(Timers, StartStopPauseFlags) {
  Owner owner;
  Timer<Owner>* timer = Manager().AddTimer(&owner, &Owner::Tick, 0.1f, 3);
  Settle();
  Manager().Update(1.0f);  // not started: nothing
  EXPECT_EQ(owner.calls, 0);
  EXPECT_EQ(timer->total, 0.0f);

  timer->Start();
  Manager().Update(0.05f);
  timer->Start();  // no reset on a running timer
  EXPECT_NEAR(timer->total, 0.05f, 1e-6f);
  timer->Pause();
  Manager().Update(1.0f);
  EXPECT_NEAR(timer->total, 0.05f, 1e-6f);
  EXPECT_TRUE(timer->IsRunning());
  timer->Resume();
  Manager().Update(0.05f);
  EXPECT_EQ(owner.calls, 1);

  // Stopped before the last callback: no further calls, counters zeroed.
  timer->Stop();
  EXPECT_EQ(timer->count, 0);
  EXPECT_FALSE(timer->finished);
  for (int i = 0; i < 5; ++i) Manager().Update(0.1f);
  EXPECT_EQ(owner.calls, 1);
}

TEST_F(Timers, LastCallbackRunsAfterTheStopAndMayRestart) {
  Owner owner;
  owner.onTick = [](Owner* o) {
    EXPECT_FALSE(o->timer->running);
    EXPECT_TRUE(o->timer->finished);
    if (o->calls < 3) o->timer->Start();
  };
  owner.timer = Manager().AddTimer(&owner, &Owner::Tick, 0.1f, 1);
  owner.timer->Start();
  Settle();
  for (int i = 0; i < 6; ++i) Manager().Update(0.1f);
  EXPECT_EQ(owner.calls, 3);
}

TEST_F(Timers, NullOwnerOrCallbackCountsButCallsNothing) {
  Timer<Owner>* clock = Manager().AddTimer<Owner>();
  EXPECT_EQ(clock->interval, 1.0f);
  EXPECT_EQ(clock->repeat, 0);
  clock->Start();
  Owner owner;
  Timer<Owner>* noCallback = Manager().AddTimer(&owner, 0.1f, 0);
  noCallback->Start();
  Settle();
  for (int i = 0; i < 3; ++i) Manager().Update(0.5f);
  EXPECT_EQ(clock->count, 1);
  EXPECT_EQ(noCallback->count, 3);
  EXPECT_EQ(owner.calls, 0);
}

TEST_F(Timers, NewTimersTickFromTheNextFrameAndJoinTheNewestList) {
  Owner owner;
  Timer<Owner>* timer = Manager().AddTimer(&owner, &Owner::Tick, 0.0001f, 0);
  timer->Start();
  Manager().Update(1.0f);  // made this frame: moved, not ticked
  EXPECT_EQ(owner.calls, 0);
  ASSERT_EQ(list.size(), 1u);
  Manager().Update(1.0f);
  EXPECT_EQ(owner.calls, 1);
}

TEST_F(Timers, StartIndexFreezesOlderListsWhileNewTimersStillJoin) {
  Owner below, above;
  Manager().AddTimer(&below, &Owner::Tick, 0.0001f, 0)->Start();
  Settle();

  // A state over it freezes everything below: start index = list count.
  TimerManager::TimerList overlay;
  Manager().startIndex = static_cast<unsigned>(Manager().lists.size());
  Manager().lists.push_back(&overlay);
  Manager().AddTimer(&above, &Owner::Tick, 0.0001f, 0)->Start();
  Manager().Update(0.1f);
  EXPECT_EQ(overlay.size(), 1u);  // joined the newest list
  Manager().Update(0.1f);
  Manager().Update(0.1f);
  EXPECT_EQ(below.calls, 0);
  EXPECT_EQ(above.calls, 2);

  // Frozen past every list: nothing ticks, but a new timer still moves in.
  Manager().startIndex = static_cast<unsigned>(Manager().lists.size());
  Owner late;
  Manager().AddTimer(&late, &Owner::Tick, 0.0001f, 0)->Start();
  Manager().Update(0.1f);
  Manager().Update(0.1f);
  EXPECT_EQ(above.calls, 2);
  EXPECT_EQ(late.calls, 0);
  EXPECT_EQ(overlay.size(), 2u);

  Manager().startIndex = 0;
  Manager().Update(0.1f);
  EXPECT_EQ(below.calls, 1);
  EXPECT_EQ(above.calls, 3);
  EXPECT_EQ(late.calls, 1);
  Manager().RemoveList(&overlay);
}

TEST_F(Timers, ClearCurrentListAndRemoveListDeleteTheirTimers) {
  Owner owner;
  Manager().AddTimer(&owner, &Owner::Tick, 0.1f, 0)->Start();
  Settle();
  TimerManager::TimerList top;
  Manager().lists.push_back(&top);
  Manager().AddTimer(&owner, &Owner::Tick, 0.1f, 0)->Start();
  Settle();
  Manager().ClearCurrentList();
  EXPECT_TRUE(top.empty());
  EXPECT_EQ(list.size(), 1u);
  Manager().lists.push_back(&top);  // listed twice: every occurrence goes
  Manager().RemoveList(&top);
  EXPECT_EQ(Manager().lists.size(), 1u);
  Manager().Update(0.1f);
  EXPECT_EQ(owner.calls, 1);
}

// An owner that goes away takes its timers with it, those still pending too,
// so no callback ever reaches a freed owner (checked under the sanitizers).
TEST_F(Timers, RemoveOwnerDropsListedAndPendingTimers) {
  auto* doomed = new Owner;
  Owner other;
  Manager().AddTimer(doomed, &Owner::Tick, 0.1f, 0)->Start();
  Manager().AddTimer(&other, &Owner::Tick, 0.1f, 0)->Start();
  Settle();
  Manager().AddTimer(doomed, &Owner::Tick, 0.1f, 0)->Start();  // still pending
  Manager().RemoveOwner(doomed);
  delete doomed;
  EXPECT_TRUE(Manager().pending.empty());
  EXPECT_EQ(list.size(), 1u);
  Manager().Update(0.1f);
  Manager().Update(0.1f);
  EXPECT_EQ(other.calls, 2);
}

// A timer belongs to the state whose list was newest when it was made, not
// to whichever list is newest when it leaves `pending`: an overlay opened in
// between (the pause menu) neither takes it nor deletes it when it closes,
// and the state it was made in takes it with it, pending or not.
TEST_F(Timers, APendingTimerStaysWithTheListThatWasNewestWhenItWasMade) {
  Owner below;
  Owner overlayOwn;
  Manager().AddTimer(&below, &Owner::Tick, 0.1f, 0)->Start();
  TimerManager::TimerList overlay;
  Manager().lists.push_back(&overlay);
  Manager().AddTimer(&overlayOwn, &Owner::Tick, 0.1f, 0)->Start();
  Settle();
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(overlay.size(), 1u);
  Manager().RemoveList(&overlay);  // the overlay closes: its own timer goes
  Manager().Update(0.1f);
  EXPECT_EQ(below.calls, 1);
  EXPECT_EQ(overlayOwn.calls, 0);

  // Made for the state below, whose list is then cleared (a level unload)
  // while the timer still waits: it goes with the list and joins none.
  auto* doomed = new Owner;
  Manager().AddTimer(doomed, &Owner::Tick, 0.1f, 0)->Start();
  Manager().ClearCurrentList();
  delete doomed;
  EXPECT_TRUE(Manager().pending.empty());
  Manager().Update(0.1f);  // under the sanitizers: no call reaches the freed owner
  EXPECT_TRUE(list.empty());
}

TEST_F(Timers, CallbackThatDestroysOwnersDuringThePassIsSafe) {
  static Owner* victim;
  static Owner* self;
  victim = new Owner;
  self = new Owner;
  self->onTick = [](Owner* o) {
    // Its own timer and a later one of another owner go away mid-pass.
    TimerManager::Instance().RemoveOwner(victim);
    TimerManager::Instance().RemoveOwner(o);
    delete victim;
    delete o;
    victim = nullptr;
  };
  Manager().AddTimer(self, &Owner::Tick, 0.1f, 0)->Start();
  Manager().AddTimer(victim, &Owner::Tick, 0.1f, 0)->Start();
  Owner survivor;
  Manager().AddTimer(&survivor, &Owner::Tick, 0.1f, 0)->Start();
  Settle();
  Manager().Update(0.1f);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(survivor.calls, 1);
  Manager().Update(0.1f);
  EXPECT_EQ(survivor.calls, 2);
}

TEST(TimersWithoutList, WaitUntilAStateListExists) {
  TimerManager& manager = TimerManager::Instance();
  Owner owner;
  manager.AddTimer(&owner, &Owner::Tick, 0.1f, 0)->Start();
  manager.Update(0.1f);
  EXPECT_EQ(manager.pending.size(), 1u);
  TimerManager::TimerList list;
  manager.lists.push_back(&list);
  manager.Update(0.1f);
  manager.Update(0.1f);
  EXPECT_EQ(owner.calls, 1);
  manager.RemoveList(&list);
}

/*
 * Checks the state manager, the object and timer lists kept per state, and the state factory,
 * mostly through a log of hook calls. States made by Main and Sub append the hooks they receive,
 * all but Cleanup, to gLog; a test then changes the stack or runs an update and compares the log,
 * so a missing, extra or reordered call fails. Callbacks put into a state let a test act from
 * inside that state's Init, input or update. The managers are singletons shared by the tests, so
 * states have to be shut down before the next test or loop case begins.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Global.h"
#include "engine/TimerManager.h"
#include "flow/BaseState.h"
#include "flow/ExitState.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "flow/SubState.h"
#include "tests/frame/FrameTestSupport.h"

namespace {

// Global, so states can still write to it from their destructors when TearDown deletes them.
std::vector<std::string> gLog;

// Logs every hook; main states set the status like the game's main states.
class LoggingState : public SubState {
 public:
  // The tag starts each log entry and, as the state's name, is also what Describe prints: "A S"
  // for main state A with sub-state S above it.
  LoggingState(std::string tag, bool main) : tag(tag), main(main) { name = tag; }
  ~LoggingState() override { Note("delete"); }
  void Update(float) override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void HandleInput(float) override {
    Note("HandleInput");
    if (onInput) onInput();
  }
  void Cleanup() override {}
  void PreLoad() override { Note("PreLoad"); }
  void PostUnload() override { Note("PostUnload"); }
  // The manager drives a main state only while it is STATE_RUNNING, so without this line in
  // OnEnter a main state would get neither input nor updates.
  void OnEnter() override {
    Note("OnEnter");
    if (main) status = STATE_RUNNING;
  }
  void OnExit() override {
    Note("OnExit");
    if (main) status = STATE_EXITED;
  }
  void Init() override {
    Note("Init");
    if (onInit) onInit();
  }
  // The count is taken when the hook is called, so "S.Free 1" shows that the object list is
  // emptied only after Free.
  void Free() override { Note("Free " + std::to_string(objects.size())); }
  void Note(const std::string& what) { gLog.push_back(tag + "." + what); }

  std::string tag;
  bool main;
  // An empty callback is skipped. onInit must be set before the state is handed to the manager,
  // because ChangeState and PushSubState run Init before they return; the other two can be set
  // afterwards.
  std::function<void()> onInput, onUpdate, onInit;
};

// The manager owns the state once it is handed over and deletes it after unloading, so a test may
// use the raw pointer only until then.
LoggingState* Main(const std::string& tag) { return new LoggingState(tag, true); }
LoggingState* Sub(const std::string& tag) { return new LoggingState(tag, false); }
StateManager& Manager() { return StateManager::Instance(); }

class StateStack : public testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  // Runs after the locals of the test body are gone, so objects or callbacks that refer to them
  // must be finished with by then.
  void TearDown() override { Manager().Shutdown(); }
};

// One call under test: setup builds the stack, action makes the call, and expected is the complete
// log of that call. A null setup starts from an empty manager.
struct HookCase {
  // Becomes part of the gtest name, so it must be unique and free of spaces.
  const char* name;
  std::function<void()> setup;
  std::function<void()> action;
  std::vector<std::string> expected;
};

// Test names in the CTest listing instead of a byte dump.
inline void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

// StateStack already derives from testing::Test, so only the parameter interface is added here.
class HookOrder : public StateStack, public testing::WithParamInterface<HookCase> {};

}  // namespace

TEST_P(HookOrder, Sequence) {
  const HookCase& c = GetParam();
  if (c.setup) c.setup();
  // Drops the load hooks logged by setup, which would otherwise come before those of the action.
  gLog.clear();
  c.action();
  EXPECT_EQ(gLog, c.expected);
}

// Loading runs PreLoad, Init, OnEnter; unloading runs Free, PostUnload, OnExit and then the
// destructor. In a change the old states are completely gone before the new one starts PreLoad.
// These calls are made outside an update, where deletion is immediate.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookOrder,
    testing::Values(
        HookCase{"ChangeStateFromNothing", nullptr, [] { Manager().ChangeState(Main("A")); },
                 {"A.PreLoad", "A.Init", "A.OnEnter"}},
        HookCase{"ChangeStatePopsSubStatesFirst",
                 [] {
                   Manager().ChangeState(Main("A"));
                   Manager().PushSubState(Sub("S"));
                 },
                 [] { Manager().ChangeState(Main("B")); },
                 {"S.Free 0", "S.PostUnload", "S.OnExit", "S.delete", "A.Free 0", "A.PostUnload", "A.OnExit",
                  "A.delete", "B.PreLoad", "B.Init", "B.OnEnter"}},
        HookCase{"Push", [] { Manager().ChangeState(Main("A")); }, [] { Manager().PushSubState(Sub("S")); },
                 {"S.PreLoad", "S.Init", "S.OnEnter"}},
        HookCase{"Pop",
                 [] {
                   Manager().ChangeState(Main("A"));
                   Manager().PushSubState(Sub("S"));
                 },
                 [] { Manager().PopSubState(); }, {"S.Free 0", "S.PostUnload", "S.OnExit", "S.delete"}},
        HookCase{"PopAllBottomFirst",
                 [] {
                   // Two sub-states are needed to see the order: S1, pushed first, is fully
                   // deleted before S2 gets its Free.
                   Manager().ChangeState(Main("A"));
                   Manager().PushSubState(Sub("S1"));
                   Manager().PushSubState(Sub("S2"));
                 },
                 [] { Manager().PopAllSubStates(); },
                 {"S1.Free 0", "S1.PostUnload", "S1.OnExit", "S1.delete", "S2.Free 0", "S2.PostUnload", "S2.OnExit",
                  "S2.delete"}},
        HookCase{"PopOnEmptyStackDoesNothing", [] { Manager().ChangeState(Main("A")); },
                 [] { Manager().PopSubState(); }, {}},
        HookCase{"Shutdown",
                 [] {
                   Manager().ChangeState(Main("A"));
                   Manager().PushSubState(Sub("S"));
                 },
                 [] { Manager().Shutdown(); },
                 {"S.Free 0", "S.PostUnload", "S.OnExit", "S.delete", "A.Free 0", "A.PostUnload", "A.OnExit",
                  "A.delete"}}),
    [](const testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

TEST_F(StateStack, OnlyARunningMainStateGetsInputAndUpdate) {
  LoggingState* a = Main("A");
  Manager().ChangeState(a);
  // OnEnter has already made A running, so the status is set back by hand to see the manager pass
  // it over.
  a->status = STATE_NEW;
  gLog.clear();
  Manager().Update(0.1f);
  EXPECT_TRUE(gLog.empty());
  a->status = STATE_RUNNING;
  Manager().Update(0.1f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"A.HandleInput", "A.Update"}));

  // A sub-state is driven whatever its status (it stays new all its life).
  LoggingState* s = Sub("S");
  Manager().PushSubState(s);
  EXPECT_EQ(s->status, STATE_NEW);
  gLog.clear();
  // A is still running here, yet only the sub-state on top is driven.
  Manager().Update(0.1f);
  EXPECT_EQ(gLog, (std::vector<std::string>{"S.HandleInput", "S.Update"}));
}

TEST_F(StateStack, InputThatChangesTheStack) {
  // The two lists are the full logs of two successive updates. wire receives a null sub when
  // withSub is false.
  struct Case {
    const char* name;
    bool withSub;
    std::function<void(LoggingState* main, LoggingState* sub)> wire;
    std::vector<std::string> frame1, frame2;
  };
  // In the first case neither A nor P gets an Update in the frame of the push; P takes its first
  // input in the second frame.
  const Case cases[] = {
      {"main pushes a sub-state", false,
       [](LoggingState* main, LoggingState*) { main->onInput = [] { Manager().PushSubState(Sub("P")); }; },
       {"A.HandleInput", "P.PreLoad", "P.Init", "P.OnEnter"},
       {"P.HandleInput", "P.Update"}},
      {"main replaces itself", false,
       [](LoggingState* main, LoggingState*) {
         main->onInput = [main] {
           main->onInput = nullptr;
           // The change happens at once, in the middle of A's input: B is loaded before this call
           // returns and then gets this frame's Update without a HandleInput.
           Manager().ChangeState(Main("B"));
           main->Note("still alive");  // the replaced state outlives its own HandleInput
         };
       },
       {"A.HandleInput", "A.Free 0", "A.PostUnload", "A.OnExit", "B.PreLoad", "B.Init", "B.OnEnter", "A.still alive",
        "B.Update", "A.delete"},
       {"B.HandleInput", "B.Update"}},
      {"sub-state pops itself", true,
       [](LoggingState*, LoggingState* sub) {
         sub->onInput = [sub] {
           // No Update follows in this frame, neither for S nor for the uncovered A, which is
           // driven again from the next one.
           Manager().PopSubState();
           sub->Note("still alive");
         };
       },
       {"S.HandleInput", "S.Free 0", "S.PostUnload", "S.OnExit", "S.still alive", "S.delete"},
       {"A.HandleInput", "A.Update"}},
      {"sub-state replaces the main state", true,
       [](LoggingState*, LoggingState* sub) { sub->onUpdate = [] { Manager().ChangeState(Main("B")); }; },
       {"S.HandleInput", "S.Update", "S.Free 0", "S.PostUnload", "S.OnExit", "A.Free 0", "A.PostUnload", "A.OnExit",
        "B.PreLoad", "B.Init", "B.OnEnter", "S.delete", "A.delete"},
       {"B.HandleInput", "B.Update"}},
  };
  for (const Case& c : cases) {
    LoggingState* main = Main("A");
    Manager().ChangeState(main);
    LoggingState* sub = nullptr;
    if (c.withSub) {
      sub = Sub("S");
      Manager().PushSubState(sub);
    }
    c.wire(main, sub);
    gLog.clear();
    // States unloaded during an update are deleted at its end in the order they were unloaded, so
    // the last case logs S.delete before A.delete.
    Manager().Update(0.1f);
    EXPECT_EQ(gLog, c.frame1) << c.name;
    gLog.clear();
    Manager().Update(0.1f);
    EXPECT_EQ(gLog, c.frame2) << c.name;
    // TearDown comes only after the whole loop, so each case clears the stack itself.
    Manager().Shutdown();
  }
}

TEST_F(StateStack, DeferredActionRunsOnceAtTheEndOfTheUpdate) {
  Manager().ChangeState(Main("A"));
  int runs = 0;
  Manager().deferredAction = [&] {
    gLog.push_back("action");
    ++runs;
  };
  gLog.clear();
  Manager().Update(0.1f);
  // The second update shows that the action is dropped once it has run.
  Manager().Update(0.1f);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"A.HandleInput", "A.Update", "action", "A.HandleInput", "A.Update"}));
}

TEST_F(StateStack, NullStatesChangeNothing) {
  LoggingState* a = Main("A");
  Manager().ChangeState(a);
  // A null state must not unload the current one either; A stays the main state.
  Manager().ChangeState(nullptr);
  Manager().PushSubState(nullptr);
  EXPECT_EQ(Manager().mainState, a);
  EXPECT_TRUE(Manager().subStates.empty());
  EXPECT_EQ(Manager().Describe(), "A");
}

// Each state's objects, name index, timers and clock live in its own lists,
// pushed while it is loaded and gone with it.
TEST_F(StateStack, EachStateOwnsItsListsWhileLoaded) {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  TimerManager& timers = TimerManager::Instance();
  std::vector<std::string> objectLog;
  ProbeComponent* probe = nullptr;

  LoggingState* a = Main("A");
  a->onInit = [&] { MakeObject("Player", &objectLog); };
  Manager().ChangeState(a);
  timers.Update(0.0f);  // a frame runs before anything is pushed over it
  EXPECT_EQ(a->objects.size(), 1u);
  // With this capacity reserved, the list does not reallocate until it holds more than 2048
  // objects.
  EXPECT_GE(a->objects.capacity(), 2048u);
  EXPECT_EQ(factory.objectLists.back(), &a->objects);
  ASSERT_NE(a->clock, nullptr);
  EXPECT_TRUE(a->clock->IsRunning());
  EXPECT_EQ(a->clock->interval, 0.0001f);

  LoggingState* s = Sub("S");
  s->onInit = [&] {
    MakeObject("Menu", &objectLog, &probe);
    timers.AddTimer(probe, &ProbeComponent::Tick, 0.1f, 0)->Start();
  };
  Manager().PushSubState(s);
  EXPECT_EQ(s->objects.size(), 1u);  // not in the state below
  EXPECT_EQ(a->objects.size(), 1u);
  // Lookup by name covers only the state on top, so A's object is hidden until the pop below.
  EXPECT_EQ(factory.FindByName("Player"), nullptr);
  EXPECT_EQ(Manager().Describe(), "A S");

  timers.Update(0.05f);  // the sub-state's clock and timer join its list
  EXPECT_EQ(a->timers.size(), 1u);
  EXPECT_EQ(s->timers.size(), 2u);
  // A's clock goes on while S covers it: 0.05 s and three steps of 0.1 s give 0.35 s. Although
  // each step spans hundreds of its 0.0001 s intervals, it ticks once per update, four times here;
  // the earlier step of zero adds none.
  for (int i = 0; i < 3; ++i) timers.Update(0.1f);
  EXPECT_EQ(a->clock->count, 4);  // one tick per frame
  EXPECT_NEAR(a->clock->total, 0.35f, 1e-5f);
  EXPECT_EQ(probe->ticks, 3);

  // The sub-state's Free sees its objects; they go afterwards without shutdown.
  Manager().PopSubState();
  // The pop has deleted s, so from here on only the logs, A and the managers are asked.
  EXPECT_EQ(gLog.back(), "S.delete");
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "S.Free 1"), gLog.end());
  EXPECT_EQ(objectLog.back(), "Menu.delete");
  EXPECT_EQ(std::count(objectLog.begin(), objectLog.end(), "Menu.shutdown"), 0);
  EXPECT_EQ(timers.lists.size(), 1u);
  EXPECT_EQ(timers.lists.back(), &a->timers);
  EXPECT_EQ(factory.objectLists.size(), 1u);
  EXPECT_NE(factory.FindByName("Player"), nullptr);

  // Done in the body because the objects log their deletion to objectLog, a local that no longer
  // exists when TearDown runs.
  Manager().Shutdown();
  EXPECT_TRUE(timers.lists.empty());
  EXPECT_TRUE(factory.objectLists.empty());
  EXPECT_TRUE(factory.nameIndexes.empty());
  EXPECT_EQ(Manager().mainState, nullptr);
  EXPECT_EQ(Manager().Describe(), "");
}

TEST_F(StateStack, TimerCallbackThatChangesTheStateEndsThePassSafely) {
  struct Trigger {
    void Fire() {
      ++fired;
      Manager().ChangeState(Main("B"));
    }
    int fired = 0;
  };
  Trigger trigger;
  LoggingState* a = Main("A");
  a->onInit = [&] {
    // Both timers fall due in the same pass, so a count of one shows that the second was not
    // called after the first had unloaded the list.
    TimerManager::Instance().AddTimer(&trigger, &Trigger::Fire, 0.1f, 0)->Start();
    TimerManager::Instance().AddTimer(&trigger, &Trigger::Fire, 0.1f, 0)->Start();
  };
  Manager().ChangeState(a);
  TimerManager::Instance().Update(0.0f);
  TimerManager::Instance().Update(0.1f);  // the first callback unloads A's list under the pass
  EXPECT_EQ(trigger.fired, 1);
  EXPECT_EQ(Manager().Describe(), "B");
  EXPECT_EQ(TimerManager::Instance().lists.size(), 1u);
}

TEST(StateFactoryNames, CreateNamesTheStateAndUnknownNamesGiveNull) {
  StateFactory& factory = StateFactory::Instance();
  BaseState* exit = factory.Create("ExitState");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->name, "ExitState");
  EXPECT_EQ(exit->status, STATE_NEW);
  EXPECT_EQ(exit->clock, nullptr);
  // This state was never handed to the manager, so the test has to delete it.
  delete exit;
  EXPECT_EQ(factory.Create("NoSuchState"), nullptr);
  EXPECT_EQ(factory.Create("exitstate"), nullptr);  // names are exact
}

TEST(ExitStateRun, AsksToQuitAndIsNeverUpdated) {
  Global::quitRequested = false;
  StateManager::Instance().ChangeState(StateFactory::Instance().Create("ExitState"));
  EXPECT_TRUE(Global::quitRequested);
  // The state stays new after entry, and a main state that is not running is passed over by the
  // update that follows.
  EXPECT_EQ(StateManager::Instance().mainState->status, STATE_NEW);
  StateManager::Instance().Update(0.1f);
  // A plain TEST has no fixture to shut the manager down.
  StateManager::Instance().Shutdown();
}

/*
 * Registers listeners on the shared event hub, sends values through it and compares the recorded
 * calls. The C++ type of the payload picks a dispatcher, and the id then picks among its
 * listeners; queued values skip the id step. Many listeners capture test locals by reference and
 * stay registered, and the id checks expect counting to start at 0, so a test relies on starting
 * with a fresh hub.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Vector2D.h"

namespace {

EventDispatcher& Hub() { return EventDispatcher::Instance(); }

}  // namespace

TEST(TypedEvents, DispatchReachesOnlyListenersOfThatTypeAndId) {
  std::vector<std::string> calls;
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the loop variable is gone by the time of the
    // dispatch. The numbers in the strings show that listeners run in the order they were added.
    Hub().AddListener<bool>([&calls, i](const bool& v) { calls.push_back("focus" + std::to_string(i) + (v ? "+" : "-")); }, 1);
  }
  Hub().AddListener<bool>([&calls](const bool&) { calls.push_back("ai"); }, 5);
  Hub().AddListener<unsigned>([&calls](const unsigned&) { calls.push_back("finisher"); }, 1);

  Hub().Dispatch(true, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"focus0+", "focus1+", "focus2+", "focus3+"}));

  calls.clear();
  Hub().Dispatch(false, 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"ai"}));
}

TEST(TypedEvents, ListenerIdsAreCountedPerTypeAndRemovalIsExact) {
  int boolCalls = 0;
  const int32_t b0 = Hub().AddListener<bool>([&](const bool&) { ++boolCalls; }, 1);
  const int32_t b1 = Hub().AddListener<bool>([&](const bool&) { boolCalls += 10; }, 1);
  const int32_t u0 = Hub().AddListener<unsigned>([](const unsigned&) {}, 2);
  EXPECT_EQ(b0, 0);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(u0, 0);

  Hub().RemoveListener<bool>(42);  // not present: nothing changes
  Hub().Dispatch(true, 1);
  // Both listeners ran: 1 + 10. After b0 is removed the next dispatch adds 10 alone, giving 21.
  EXPECT_EQ(boolCalls, 11);

  Hub().RemoveListener<bool>(b0);
  Hub().Dispatch(true, 1);
  EXPECT_EQ(boolCalls, 21);
  // A record made after a removal still gets a fresh id.
  EXPECT_EQ(Hub().AddListener<bool>([](const bool&) {}, 1), 2);
}

TEST(TypedEvents, UnusedTypeGetsAnEmptyDispatcherAndClearAllSilencesEveryone) {
  const std::size_t before = Hub().dispatchers.size();
  Hub().Dispatch(Vector2D(1.0f, 2.0f), 3);
  // Looking up a type that was not used before creates its dispatcher, even when the lookup comes
  // from a dispatch that nobody hears.
  EXPECT_EQ(Hub().dispatchers.size(), before + 1);
  EXPECT_TRUE(Hub().GetDispatcher<Vector2D>()->listeners.empty());

  int calls = 0;
  Hub().AddListener<bool>([&](const bool&) { ++calls; }, 1);
  Hub().AddListener<Vector2D>([&](const Vector2D&) { ++calls; }, 3);
  Hub().ClearAllListeners();
  Hub().Dispatch(true, 1);
  Hub().Dispatch(Vector2D(), 3);
  EXPECT_EQ(calls, 0);
  Hub().AddListener<bool>([&](const bool&) { ++calls; }, 1);
  Hub().Dispatch(true, 1);
  EXPECT_EQ(calls, 1);
}

// Two payload types whose hashes agree in their low 32 bits (one filed by
// hand under the other's hash) keep their own dispatchers and listeners.
TEST(TypedEvents, TypesSharingATruncatedHashStayApart) {
  const uint32_t shared = static_cast<uint32_t>(typeid(float).hash_code());
  auto impostor = std::make_shared<EventDispatcher::SpecificDispatcher<std::string>>();
  std::vector<std::string> words;
  impostor->listeners.push_back({[&](const std::string& w) { words.push_back(w); }, 2, 0});
  // The key joins the 32-bit hash with the exact type. A lookup by the hash alone would find this
  // entry for float and treat a std::string dispatcher as a float one.
  Hub().dispatchers.emplace(EventDispatcher::TypeKey{shared, std::type_index(typeid(std::string))}, impostor);

  std::vector<float> values;
  Hub().AddListener<float>([&](const float& v) { values.push_back(v); }, 2);
  Hub().Dispatch(1.5f, 2);
  EXPECT_EQ(values, std::vector<float>{1.5f});
  EXPECT_TRUE(words.empty());
  EXPECT_NE(static_cast<void*>(Hub().GetDispatcher<float>().get()), static_cast<void*>(impostor.get()));
  EXPECT_EQ(impostor->listeners.size(), 1u);
}

TEST(TypedEvents, NestedDispatchIsImmediate) {
  std::vector<std::string> calls;
  Hub().AddListener<bool>([&](const bool&) {
    calls.push_back("outer");
    // The suffix in 7u matters: the payload type is deduced from the argument, and a plain 7 would
    // be an int, which the unsigned listener does not receive.
    Hub().Dispatch(7u, 2);
    calls.push_back("outer end");
  }, 1);
  Hub().AddListener<unsigned>([&](const unsigned& code) { calls.push_back("inner " + std::to_string(code)); }, 2);
  Hub().Dispatch(true, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner 7", "outer end"}));
}

TEST(TypedEvents, QueuedValuesGoToEveryListenerAndLaterOnesWaitForTheNextPass) {
  std::vector<int> seen;
  auto dispatcher = Hub().GetDispatcher<int>();
  Hub().AddListener<int>([&](const int& v) {
    seen.push_back(v);
    // The values 1 and 2 post 11 and 12, which are not below 3 and so post nothing more; the
    // second pass therefore empties the queue.
    if (v < 3) dispatcher->queue.push_back(v + 10);  // posted during delivery
  }, 0);
  Hub().AddListener<int>([&](const int& v) { seen.push_back(-v); }, 99);  // any id

  dispatcher->queue.push_back(1);
  dispatcher->queue.push_back(2);
  Hub().ProcessQueues();
  EXPECT_EQ(seen, (std::vector<int>{1, -1, 2, -2}));
  EXPECT_EQ(dispatcher->queue.size(), 2u);

  seen.clear();
  Hub().ProcessQueues();
  EXPECT_EQ(seen, (std::vector<int>{11, -11, 12, -12}));
  EXPECT_TRUE(dispatcher->queue.empty());
}

#include <gtest/gtest.h>

#include "engine/GameEventManager.h"
#include "engine/Global.h"
#include "tests/frame/FrameTestSupport.h"

namespace {

class Delivery : public testing::Test {
 protected:
  void TearDown() override {
    Global::inEditor = false;
    Global::playbackState = Global::PLAYBACK_OFF;
  }
  // A probe that logs every event and message id it gets.
  static ProbeComponent* Listen(GameObject* object, std::vector<std::string>& log) {
    auto* probe = static_cast<ProbeComponent*>(object->components[0]);
    for (int id = 0; id < 3; ++id) {
      probe->eventHandlers[id] = [&log, object, id] { log.push_back(object->name + " event " + std::to_string(id)); };
      probe->messageHandlers[id] = [&log, object, id](GameObject*) {
        log.push_back(object->name + " message " + std::to_string(id));
      };
    }
    return probe;
  }
  static void Deliver() { GameEventManager::Instance().Update(0.0f); }
  std::vector<std::string> log;
  ScratchLists below;
};

}  // namespace

TEST_F(Delivery, TopStateOnlyInNameOrderEventsBeforeMessages) {
  GameObject* old = MakeObject("Old");
  Listen(old, log);
  old->PostEvent(0, false);

  ScratchLists top;
  GameObject* b = MakeObject("B");
  GameObject* a = MakeObject("A");
  Listen(a, log);
  Listen(b, log);
  b->PostMessage(0, a, COALESCE_SAME_OTHER);
  b->PostEvent(1, true);
  b->PostEvent(1, true);  // coalesced
  a->PostMessage(0, b, COALESCE_NONE);
  a->PostEvent(2, false);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"A event 2", "A message 0", "B event 1", "B message 0"}));
  EXPECT_TRUE(a->events.empty() && a->messages.empty() && b->events.empty() && b->messages.empty());
  EXPECT_EQ(old->events.size(), 1u);  // waits until its state is on top again
}

TEST_F(Delivery, PostsDuringDeliveryWaitForTheNextFrame) {
  GameObject* a = MakeObject("A");
  GameObject* b = MakeObject("B");
  ProbeComponent* pa = Listen(a, log);
  Listen(b, log);
  pa->eventHandlers[0] = [&] {
    log.push_back("A event 0");
    a->PostEvent(1, false);   // on itself
    b->PostEvent(2, false);   // on an object later in the walk
  };
  a->PostEvent(0, false);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"A event 0", "B event 2"}));
  // B is visited after the post, so its queue had the event; A's own waits.
  log.clear();
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"A event 1"}));
}

TEST_F(Delivery, ObjectsFiledOrDestroyedDuringTheWalk) {
  GameObject* a = MakeObject("A");
  GameObject* c = MakeObject("C");
  GameObject* d = MakeObject("D");
  ProbeComponent* pa = Listen(a, log);
  ProbeComponent* pc = Listen(c, log);
  Listen(d, log);
  pa->eventHandlers[0] = [&] {
    log.push_back("A event 0");
    GameObject* b = MakeObject("B");  // sorts after A: visited in this walk
    Listen(b, log);
    b->PostEvent(0, false);
  };
  pc->eventHandlers[1] = [&] {
    log.push_back("C event 1");
    GameObjectFactory::Instance().Destroy(d);  // removed under the walk: not visited
  };
  a->PostEvent(0, false);
  c->PostEvent(1, false);
  d->PostEvent(0, false);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"A event 0", "B event 0", "C event 1"}));
}

// Many objects share the empty name in a level; removals among them must not
// lose the walk's place or visit a removed object.
TEST_F(Delivery, RemovalsAndFilingsAmongObjectsOfOneName) {
  std::vector<GameObject*> x;
  for (int i = 0; i < 4; ++i) x.push_back(MakeObject(""));
  GameObject* z = MakeObject("Z");
  auto listen = [&](GameObject* object, const std::string& label) {
    auto* probe = static_cast<ProbeComponent*>(object->components[0]);
    probe->eventHandlers[0] = [&, label] { log.push_back(label + " event"); };
    probe->messageHandlers[0] = [&, label](GameObject*) { log.push_back(label + " message"); };
    object->PostEvent(0, false);
    object->PostMessage(0, nullptr, 0);
    return probe;
  };
  for (int i = 0; i < 4; ++i) listen(x[static_cast<size_t>(i)], "x" + std::to_string(i));
  listen(z, "z");
  GameObjectFactory& factory = GameObjectFactory::Instance();
  // x0 removes x2, which is ahead of the walk; x1's events file a new object
  // of the same name (visited after the others of that name) and remove x0,
  // which is behind; x1's messages remove x3, ahead again.
  auto* p0 = static_cast<ProbeComponent*>(x[0]->components[0]);
  p0->eventHandlers[0] = [&] {
    log.push_back("x0 event");
    factory.Destroy(x[2]);
  };
  auto* p1 = static_cast<ProbeComponent*>(x[1]->components[0]);
  p1->eventHandlers[0] = [&] {
    log.push_back("x1 event");
    listen(MakeObject(""), "late");
    factory.Destroy(x[0]);
  };
  p1->messageHandlers[0] = [&](GameObject*) {
    log.push_back("x1 message");
    factory.Destroy(x[3]);
  };
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"x0 event", "x0 message", "x1 event", "x1 message", "late event", "late message", "z event", "z message"}));
}

TEST_F(Delivery, NothingInEditorOrReplay) {
  GameObject* a = MakeObject("A");
  Listen(a, log);
  a->PostEvent(0, true);
  Global::inEditor = true;
  Deliver();
  Global::inEditor = false;
  Global::playbackState = Global::PLAYBACK_REPLAY;
  a->PostEvent(0, true);
  Deliver();
  EXPECT_TRUE(log.empty());
  Global::playbackState = Global::PLAYBACK_OFF;
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"A event 0"}));  // the coalesced queue, in one frame
}

// Only the objects with something queued are visited, in the order the walk
// over the name index meets them: by name, then in filing order among equal
// names, whatever order they were posted in. An object renamed after filing
// (as the video's is) is still found under the name it was filed by; one
// emptied by hand or deleted while queued is passed over.
TEST_F(Delivery, QueuedObjectsComeInTheIndexOrderWhateverThePostOrder) {
  auto listen = [&](GameObject* object, const std::string& label) {
    static_cast<ProbeComponent*>(object->components[0])->eventHandlers[0] = [&, label] { log.push_back(label); };
  };
  std::vector<GameObject*> same;
  for (int i = 0; i < 3; ++i) listen(same.emplace_back(MakeObject("S")), "S" + std::to_string(i));
  for (int i = 0; i < 50; ++i) MakeObject("idle" + std::to_string(i));
  GameObject* a = MakeObject("A");
  GameObject* renamed = MakeObject("");
  renamed->name = "Video";
  GameObject* cleared = MakeObject("C");
  GameObject* gone = MakeObject("G");
  for (auto [object, label] : {std::pair{a, "A"}, {renamed, "V"}, {cleared, "C"}, {gone, "G"}}) listen(object, label);
  for (GameObject* object : {same[2], same[0], a, cleared, gone, same[1]}) object->PostEvent(0, false);
  cleared->events.clear();
  GameObjectFactory::Instance().Destroy(gone);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "S0", "S1", "S2"}));
  // The object emptied by hand is queued again by its next post.
  log.clear();
  cleared->PostEvent(0, false);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"C"}));
  log.clear();
  renamed->PostEvent(0, false);
  a->PostEvent(0, false);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"V", "A"}));
}

// A handler queues on objects that had nothing queued: one ahead of the walk
// gets it in this frame, one behind it in the next, as with a walk over all.
TEST_F(Delivery, PostsOnObjectsThatHadNothingQueued) {
  GameObject* a = MakeObject("A");
  GameObject* b = MakeObject("B");
  GameObject* c = MakeObject("C");
  GameObject* d = MakeObject("D");
  for (GameObject* object : {a, c, d}) Listen(object, log);
  static_cast<ProbeComponent*>(b->components[0])->eventHandlers[0] = [&] {
    log.push_back("B event 0");
    a->PostEvent(1, false);
    c->PostEvent(1, false);
  };
  b->PostEvent(0, false);
  d->PostEvent(0, false);
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"B event 0", "C event 1", "D event 0"}));
  log.clear();
  Deliver();
  EXPECT_EQ(log, (std::vector<std::string>{"A event 1"}));
}

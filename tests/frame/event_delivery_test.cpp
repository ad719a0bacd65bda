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

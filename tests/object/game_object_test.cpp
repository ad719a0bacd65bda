/*
 * Tests type name hashes and GameObject, the latter mostly through small components that record
 * what reaches them: Probe writes its life cycle into a journal, and EventCounter counts the
 * events and messages delivered to it. Posting only queues; handlers run when ProcessEvents or
 * ProcessMessages is called. Components are handed over with new and belong to the object from
 * AddComponent on. The later tests cover the transform shortcuts, cloning and serializing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/AIComponent.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/TransformComponent.h"
#include "engine/TypeHash.h"
#include "ObjectTestSupport.h"
#include "render/SpriteComponent.h"

namespace {

TEST(TypeHash, FnvOverTheReadableClassName) {
  EXPECT_EQ(TypeHashOfName(""), 2166136261u);
  // The class prefix is part of the hashed text, so leaving it out would change the hash.
  EXPECT_EQ(TypeHashOfName("class SpriteComponent"), 0x30EFC1B3u);
  EXPECT_EQ(ReadableTypeName(typeid(SpriteComponent)), "class SpriteComponent");
  EXPECT_EQ(TypeHash<SpriteComponent>(), 0x30EFC1B3u);
  // Namespaces are not part of the name.
  EXPECT_EQ(ReadableTypeName(typeid(Probe)), "class Probe");
}

TEST(GameObject, DestroyComponentsShutsEveryComponentDownBeforeDeletingAny) {
  // Declared before the object so that it outlives it; the probes still write to it when they are
  // deleted.
  std::vector<std::string> journal;
  GameObject object;
  object.AddComponent(new Probe(&journal, "a"));
  object.AddComponent(new Probe(&journal, "b"));
  object.DestroyComponents();
  // Both shutdowns come before the first delete, so a Shutdown may still reach the object's other
  // components.
  EXPECT_EQ(journal, (std::vector<std::string>{"shutdown a", "shutdown b", "delete a", "delete b"}));
  EXPECT_TRUE(object.components.empty());
  EXPECT_TRUE(object.componentMap.empty());
  EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
}

TEST(GameObject, DestructorDeletesWithoutShutdown) {
  std::vector<std::string> journal;
  {
    GameObject object;
    object.AddComponent(new Probe(&journal, "a"));
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"delete a"}));
}

TEST(GameObject, InitializeComponentsCallsEachOnce) {
  std::vector<std::string> journal;
  GameObject object;
  object.AddComponent(new Probe(&journal, "a"));
  object.AddComponent(new OtherProbe(&journal, "x"));
  object.AddComponent(new Probe(&journal, "b"));
  object.InitializeComponents();
  const std::vector<std::string> inits = journal;
  ASSERT_EQ(inits.size(), 3u);
  // Components of one class keep the order they were added.
  const auto a = std::find(inits.begin(), inits.end(), "init a");
  const auto b = std::find(inits.begin(), inits.end(), "init b");
  EXPECT_LT(a, b);
  EXPECT_NE(std::find(inits.begin(), inits.end(), "init x"), inits.end());
}

// Counts the deliveries of each event id to one component.
struct EventCounter : Component<EventCounter> {
  int collisions = 0;
  int deaths = 0;
  int tiles = 0;
  std::vector<GameObject*> others;
  // The handlers capture this, so a counter must stay at one address; the tests create it with new
  // and don't copy it.
  EventCounter() {
    eventHandlers[EVENT_COLLISION] = [this] { ++collisions; };
    eventHandlers[EVENT_DEATH] = [this] { ++deaths; };
    eventHandlers[EVENT_TILE_CONTACT] = [this] { ++tiles; };
    messageHandlers[0] = [this](GameObject* other) { others.push_back(other); };
  }
};

struct QueueCase {
  const char* what;
  std::vector<GameObjectEvent> events;
  int collisions, deaths, tiles;
};

TEST(GameObject, EventCoalescing) {
  // Each event is an id and a coalesce flag. A flagged event is delivered and drops the later ones
  // with its id, flagged or not; a plain one drops none. In the third case the plain first and the
  // flagged second are delivered and the last two dropped, which gives 2.
  const QueueCase cases[] = {
      {"two collisions coalesce", {{0, true}, {0, true}}, 1, 0, 0},
      {"two tile contacts do not", {{2, false}, {2, false}}, 0, 0, 2},
      {"plain before coalescing: both, later ones dropped", {{0, false}, {0, true}, {0, false}, {0, true}}, 2, 0, 0},
      {"ids coalesce separately", {{0, true}, {1, true}, {0, true}, {1, false}}, 1, 1, 0},
      {"a coalescing event drops later plain ones", {{2, true}, {2, false}, {2, false}}, 0, 0, 1},
  };
  for (const QueueCase& c : cases) {
    GameObject object;
    auto* counter = new EventCounter();
    object.AddComponent(counter);
    // The queue is filled directly instead of through PostEvent, so the merging counted below has
    // to happen in ProcessEvents.
    object.events = c.events;
    object.ProcessEvents();
    EXPECT_EQ(counter->collisions, c.collisions) << c.what;
    EXPECT_EQ(counter->deaths, c.deaths) << c.what;
    EXPECT_EQ(counter->tiles, c.tiles) << c.what;
    EXPECT_TRUE(object.events.empty()) << c.what;
  }
}

TEST(GameObject, EveryComponentGetsEachEvent) {
  GameObject object;
  auto* a = new EventCounter();
  auto* b = new EventCounter();
  object.AddComponent(a);
  object.AddComponent(b);
  object.PostEvent(EVENT_DEATH, true);
  object.ProcessEvents();
  EXPECT_EQ(a->deaths, 1);
  EXPECT_EQ(b->deaths, 1);
}

TEST(GameObject, MessageCoalescing) {
  GameObject object;
  GameObject first;
  GameObject second;
  auto* counter = new EventCounter();
  object.AddComponent(counter);
  object.PostMessage(0, &first, COALESCE_SAME_OTHER);
  object.PostMessage(0, &first, COALESCE_SAME_OTHER);   // same other: dropped
  object.PostMessage(0, &second, COALESCE_SAME_OTHER);  // other object: kept
  object.PostMessage(0, &first, COALESCE_NONE);         // other mode: kept
  // Kept, because the earlier message about second has another mode and messages merge only with
  // ones of the same mode.
  object.PostMessage(0, &second, COALESCE_SAME_ID);
  object.PostMessage(0, &first, COALESCE_SAME_ID);      // same id and mode 2: dropped
  object.PostMessage(0, &first, COALESCE_NONE);         // mode 0 removes nothing and is not removed
  object.ProcessMessages();
  EXPECT_EQ(counter->others, (std::vector<GameObject*>{&first, &second, &first, &second, &first}));
  EXPECT_TRUE(object.messages.empty());
}

TEST(GameObject, PostsDuringDeliveryWaitForTheNextDelivery) {
  GameObject object;
  auto* counter = new EventCounter();
  object.AddComponent(counter);
  int collisionCalls = 0;
  // A collision handler that raises the death event, and a message handler
  // that raises one more collision: neither is lost or delivered at once.
  counter->eventHandlers[EVENT_COLLISION] = [&] {
    ++collisionCalls;
    object.PostEvent(EVENT_DEATH, true);
  };
  counter->messageHandlers[0] = [&](GameObject*) { object.PostEvent(EVENT_COLLISION, true); };

  object.PostEvent(EVENT_COLLISION, true);
  object.PostMessage(0, nullptr, COALESCE_NONE);
  object.ProcessEvents();
  EXPECT_EQ(collisionCalls, 1);
  EXPECT_EQ(counter->deaths, 0);
  ASSERT_EQ(object.events.size(), 1u);  // the death waits

  object.ProcessMessages();
  EXPECT_EQ(object.events.size(), 2u);  // and the collision from the message joins it

  object.ProcessEvents();
  // The second collision posts another death, which has to wait again, so the count stays at 1.
  EXPECT_EQ(counter->deaths, 1);
  EXPECT_EQ(collisionCalls, 2);
}

TEST(GameObject, HandlerMayReplaceItselfWhileRunning) {
  GameObject object;
  auto* counter = new EventCounter();
  object.AddComponent(counter);
  int calls = 0;
  counter->eventHandlers[EVENT_DEATH] = [&calls, counter] {
    ++calls;
    // Assigning here replaces the function that is still running, so the count is raised first and
    // no capture is used afterwards.
    counter->eventHandlers[EVENT_DEATH] = [] {};
  };
  object.PostEvent(EVENT_DEATH, false);
  object.PostEvent(EVENT_DEATH, false);
  object.ProcessEvents();
  // The second event already finds the empty handler, so two posts give one call.
  EXPECT_EQ(calls, 1);
}

TEST(GameObject, TransformShortcuts) {
  GameObject bare;
  // Without a TransformComponent the setter does nothing and the getters return zero.
  bare.SetPosition(Vector2D(3, 4));
  EXPECT_EQ(bare.GetPosition(), Vector2D(0, 0));
  EXPECT_EQ(bare.GetScale(), Vector2D(0, 0));

  GameObject object;
  auto* t = new TransformComponent();
  object.AddComponent(t);
  // Z is set first to show that the two-component SetPosition leaves it alone. The matrix follows
  // at once, with x in element 3 and z in element 11.
  object.SetPositionZ(7);
  object.SetPosition(Vector2D(3, 4));
  EXPECT_EQ(t->position, Vector3D(3, 4, 7));
  EXPECT_EQ(t->matrix.m[3], 3.0f);
  EXPECT_EQ(t->matrix.m[11], 7.0f);
  object.SetPositionX(-1);
  object.SetPositionY(-2);
  EXPECT_EQ(object.GetPosition(), Vector2D(-1, -2));
  object.SetScale(Vector2D(2, 2));
  object.SetAngle(90);
  EXPECT_EQ(object.GetScale(), Vector2D(2, 2));
  EXPECT_FLOAT_EQ(t->matrix.m[4], 2.0f);  // sx x sin 90
}

TEST(GameObject, CloneCopiesCloneableComponentsAndFilesTheCopy) {
  // Needed before Clone, which files the copy in this state's list; the state then deletes the
  // copy. The source is a local object and must stay out of that list, or it would be deleted too.
  TestState state;
  GameObject source;
  source.name = "Source";
  source.tag = ObjectTag::Player;
  auto* t = new TransformComponent();
  t->position = Vector3D(1, 2, 3);
  source.AddComponent(t);
  source.AddComponent(new Probe());  // no Clone: the copy goes without it

  GameObject* copy = source.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->name.empty());
  EXPECT_EQ(copy->tag, 0);
  ASSERT_EQ(copy->components.size(), 1u);
  auto* ct = copy->GetComponent<TransformComponent>();
  ASSERT_NE(ct, nullptr);
  EXPECT_NE(ct, t);
  EXPECT_EQ(ct->position, Vector3D(1, 2, 3));
  EXPECT_EQ(ct->GetOwner(), copy);
  EXPECT_EQ(state.objects, (GameObjectFactory::ObjectList{copy}));
  EXPECT_EQ(state.index.count(""), 1u);
}

TEST(GameObject, SerializeWritesTransformOnlyOutsideTheEditor) {
  GameObject object;
  object.src = "prefab/thing.json";
  auto* t = new TransformComponent();
  t->position = Vector3D(1, 2, 3);
  // The position was written straight to the field, so the matrix has to be rebuilt for Transform
  // to hold it.
  t->UpdateMatrix();
  object.AddComponent(t);

  rapidjson::Document doc;
  rapidjson::Value array(rapidjson::kArrayType);
  Global::inEditor = false;
  object.Serialize(array, doc.GetAllocator());
  Global::inEditor = true;
  object.Serialize(array, doc.GetAllocator());
  // Reset before the checks, as the flag is global and a failed ASSERT would otherwise leave it
  // set for later tests.
  Global::inEditor = false;

  ASSERT_EQ(array.Size(), 2u);
  EXPECT_STREQ(array[0]["Src"].GetString(), "prefab/thing.json");
  EXPECT_DOUBLE_EQ(array[0]["Position"][2].GetDouble(), 3.0);
  ASSERT_TRUE(array[0].HasMember("Transform"));
  EXPECT_EQ(array[0]["Transform"].Size(), 16u);
  EXPECT_DOUBLE_EQ(array[0]["Transform"][3].GetDouble(), 1.0);
  EXPECT_FALSE(array[1].HasMember("Transform"));
}

}  // namespace

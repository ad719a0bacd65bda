/*
 * Loads JSON prefabs through the object factory and checks what reaches the top state's object
 * list and name index. The factory is one shared instance, so a test that wants its objects filed
 * first creates a TestState; while a second one is alive, it is the one that lookups and the
 * clearing calls work on. Probe components write their shutdown and deletion to a journal, which
 * shows the order in which the factory tears objects down. Broken input should cost a component, a
 * default value or the whole object, but not the process.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ChatRoom.h"
#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/TransformComponent.h"
#include "ObjectTestSupport.h"
#include "physics/PhysicsCom.h"
#include "platform/PathResolver.h"
#include "render/SpriteComponent.h"
#include "tests/support/TestPaths.h"

namespace {

class PrefabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Prefab names in the tests are relative to this folder. The macro has to be a string literal,
    // because it is joined to "/prefab" at compile time.
    UseDataFolder(KIRIBANE_FIXTURE_DIR "/prefab");
    // Runs again for each test on the same shared factories, so registering twice must do no harm.
    ComponentFactory::Instance().RegisterCreators();
    GameObjectFactory::Instance().RegisterTags();
  }
  GameObjectFactory& factory = GameObjectFactory::Instance();
};

TEST_F(PrefabTest, TagNamesMatchExactly) {
  TestState state;
  GameObject* odd = factory.LoadPrefab("lowercase_tag.json");
  ASSERT_NE(odd, nullptr);
  // Tag 0 is what a name outside the tag table gives; the object itself still loads.
  EXPECT_EQ(odd->tag, 0);
}

TEST_F(PrefabTest, UnknownComponentIsSkippedAndLoadingGoesOn) {
  TestState state;
  GameObject* partial = factory.LoadPrefab("unknown_component.json");
  ASSERT_NE(partial, nullptr);
  ASSERT_EQ(partial->components.size(), 1u);
  // The values 4, 5, 6 show that the transform's own data was read even though another entry could
  // not be built.
  EXPECT_EQ(partial->GetComponent<TransformComponent>()->position, Vector3D(4, 5, 6));
}

// One row per broken file. Where no object is expected, the component count is not looked at.
struct BadPrefab {
  const char* file;
  bool object;      // an object is still made
  size_t components;
};

TEST_F(PrefabTest, BadPrefabsAreReportedAndNeverCrash) {
  const BadPrefab cases[] = {
      {"no_such_file.json", false, 0},
      {"bad/empty.json", false, 0},
      {"bad/truncated.json", false, 0},
      {"bad/array_root.json", false, 0},
      {"../prefab/../../outside.json", false, 0},
      {"bad/wrong_kinds.json", true, 1},
      {"bad/no_data.json", true, 0},
      {"bad/data_not_array.json", true, 0},
      {"bad/bad_entries.json", true, 1},
  };
  for (const BadPrefab& c : cases) {
    // A fresh state per row keeps the counts below independent of the rows before it.
    TestState state;
    // GoogleTest allows one stderr capture at a time, so the capture is closed right after the
    // call, before an assertion can leave the test.
    testing::internal::CaptureStderr();
    GameObject* go = factory.CreatePrefab(c.file);
    const std::string report = testing::internal::GetCapturedStderr();
    if (!c.object) {
      EXPECT_EQ(go, nullptr) << c.file;
      EXPECT_NE(report.find("Object prefab invalid!!"), std::string::npos) << c.file;
      EXPECT_NE(report.find("Failure to create game object"), std::string::npos) << c.file;
      // A failed load must leave no half-built object in the list.
      EXPECT_TRUE(state.objects.empty()) << c.file;
      continue;
    }
    ASSERT_NE(go, nullptr) << c.file;
    EXPECT_EQ(go->components.size(), c.components) << c.file;
    EXPECT_EQ(state.objects.size(), 1u) << c.file;
  }
}

TEST_F(PrefabTest, WrongKindsGiveDefaults) {
  TestState state;
  GameObject* go = factory.LoadPrefab("bad/wrong_kinds.json");
  ASSERT_NE(go, nullptr);
  // A name or tag of the wrong JSON kind does not fail the load; both fall back to their defaults.
  EXPECT_EQ(go->name, "");
  EXPECT_EQ(go->tag, 0);
  // An object where a vector belongs reads as zeros, a string as zeros too.
  GameObject* entries = factory.LoadPrefab("bad/bad_entries.json");
  ASSERT_NE(entries, nullptr);
  auto* t = entries->GetComponent<TransformComponent>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->position, Vector3D(0, 0, 0));
  EXPECT_EQ(t->scale, Vector2D(0, 0));
}

TEST_F(PrefabTest, FindByNameLooksInTheTopStateAndReturnsTheFirstFiled) {
  TestState older;
  GameObject* lonely = factory.LoadPrefab("player.json");
  {
    // From here to the end of the block this state hides the older one from FindByName.
    TestState top;
    EXPECT_EQ(factory.FindByName("Player"), nullptr);  // only in the older state
    GameObject* first = factory.LoadPrefab("player.json");
    GameObject* second = factory.LoadPrefab("player.json");
    EXPECT_EQ(factory.FindByName("Player"), first);
    // Both objects share one name, so destroying the first must take out its own index entry and
    // leave the second's in place.
    factory.Destroy(first);
    EXPECT_EQ(factory.FindByName("Player"), second);
    EXPECT_EQ(top.objects, (GameObjectFactory::ObjectList{second}));
    EXPECT_EQ(factory.FindByName("Nobody"), nullptr);
  }
  // The inner state ended with its block, so the search reaches the older one again.
  EXPECT_EQ(factory.FindByName("Player"), lonely);
}

TEST_F(PrefabTest, DestroyUnfilesFromAnOlderStateAndShutsDownFirst) {
  TestState older;
  std::vector<std::string> journal;
  GameObject* go = factory.LoadPrefab("enemy.json");
  go->AddComponent(new Probe(&journal, "p"));
  // Created after the load, so the object is not in the top state when it is destroyed and the
  // factory has to look further down.
  TestState top;
  factory.Destroy(go);
  EXPECT_TRUE(older.objects.empty());
  EXPECT_TRUE(older.index.empty());
  EXPECT_EQ(journal, (std::vector<std::string>{"shutdown p", "delete p"}));
}

TEST_F(PrefabTest, DestroyFreesAnObjectNoListHolds) {
  TestState state;
  std::vector<std::string> journal;
  // Not filed in a list. Destroy must still shut it down and delete it, not just unfile it.
  auto* loose = new GameObject();
  loose->AddComponent(new Probe(&journal, "loose"));
  factory.Destroy(loose);  // the leak checker would object otherwise
  EXPECT_EQ(journal, (std::vector<std::string>{"shutdown loose", "delete loose"}));
  factory.Destroy(nullptr);
}

TEST_F(PrefabTest, ClearAndShutdownTopObjects) {
  TestState state;
  std::vector<std::string> journal;
  GameObject* a = factory.LoadPrefab("enemy.json");
  a->AddComponent(new Probe(&journal, "a"));
  factory.ClearTopObjects();
  // Clearing deletes without a shutdown, so a component that is registered elsewhere must also
  // sign off in its destructor.
  EXPECT_EQ(journal, (std::vector<std::string>{"delete a"}));
  EXPECT_TRUE(state.objects.empty());
  EXPECT_TRUE(state.index.empty());

  journal.clear();
  GameObject* b = factory.LoadPrefab("enemy.json");
  b->AddComponent(new Probe(&journal, "b"));
  GameObject* c = factory.LoadPrefab("enemy.json");
  c->AddComponent(new Probe(&journal, "c"));
  factory.ShutdownTopObjects();
  // Every object is shut down before any is deleted: a shutdown may reach
  // another object of the same list.
  EXPECT_EQ(journal, (std::vector<std::string>{"shutdown b", "shutdown c", "delete b", "delete c"}));
  EXPECT_TRUE(state.objects.empty());
}

TEST_F(PrefabTest, CreateFromComponentsInitialisesAndFilesANamelessObject) {
  TestState state;
  // Two of the three names are known; the unknown one is skipped and the rest are still built.
  GameObject* go = factory.CreateFromComponents({"TransformComponent", "NoSuchComponent", "SpriteComponent"});
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->name.empty());
  EXPECT_EQ(go->chatRoom, nullptr);
  EXPECT_EQ(go->components.size(), 2u);
  EXPECT_EQ(state.index.count(""), 1u);
  // No transform link is made here.
  EXPECT_EQ(go->GetComponent<SpriteComponent>()->parentMatrix, nullptr);
}

TEST_F(PrefabTest, WithoutAStateTheObjectIsReturnedUnfiled) {
  testing::internal::CaptureStderr();
  GameObject* go = factory.LoadPrefab("enemy.json");
  testing::internal::GetCapturedStderr();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(factory.FindByName("Kappa"), nullptr);
  // An object that was not filed has no list to free it, so the caller must destroy it.
  factory.Destroy(go);
}

TEST_F(PrefabTest, RemoveObjectListsTakesOutThoseListsWherever) {
  GameObjectFactory::NameIndex i1, i2;
  GameObjectFactory::ObjectList l1, l2;
  // The first pair is entered twice, at both ends, to show that removal takes out all occurrences
  // and not just the first or the last.
  factory.nameIndexes = {&i1, &i2, &i1};
  factory.objectLists = {&l1, &l2, &l1};
  factory.RemoveObjectLists(&i1, &l1);
  EXPECT_EQ(factory.nameIndexes, (std::vector<GameObjectFactory::NameIndex*>{&i2}));
  EXPECT_EQ(factory.objectLists, (std::vector<GameObjectFactory::ObjectList*>{&l2}));
  // Empties the shared factory's lists again; they would otherwise keep pointers to locals that
  // die here.
  factory.RemoveObjectLists(&i2, &l2);
}

TEST(ObjectTags, TableHasTheFourteenNames) {
  GameObjectFactory& f = GameObjectFactory::Instance();
  f.RegisterTags();
  EXPECT_EQ(f.tagToId.size(), 14u);
  EXPECT_EQ(f.tagToId.at("Player_Slash"), 5);
  EXPECT_EQ(f.tagToId.at("Exclude"), 14);
  // Id 12 is a gap: there are 14 names, yet the ids are not simply 1 to 14, so look an id up
  // before using it.
  EXPECT_EQ(f.idToTag.count(12), 0u);
  EXPECT_EQ(f.idToTag.at(9), "Debug");
}

}  // namespace

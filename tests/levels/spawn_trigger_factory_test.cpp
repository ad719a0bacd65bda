#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/SpawnTriggerFactory.h"
#include "engine/TransformComponent.h"
#include "tests/levels/LevelTestSupport.h"

namespace {

class SpawnTriggerFactoryTest : public testing::Test {
 protected:
  void SetUp() override { SetUpLevelData(); }
  SpawnTriggerFactory& triggers = SpawnTriggerFactory::Instance();
};

TEST_F(SpawnTriggerFactoryTest, BuildsEachTriggerFromItsInlineComponents) {
  LoadedState state;
  triggers.LoadTriggers("triggers.json", 50.0f);

  // Kept: AtEdge (x equals the lowest x), Empty, NoTransform, Twin twice and
  // Mixed. Entries without a string "Name" or with a "data" that is no list
  // are skipped.
  EXPECT_EQ(state.objects.size(), 6u);
  EXPECT_EQ(state.Named("Twin"), 2);
  EXPECT_EQ(state.Named("Behind"), 0);
  EXPECT_EQ(state.Named("BadData"), 0);

  GameObject* edge = state.Find("AtEdge");
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->tag, 7);
  EXPECT_EQ(edge->src, "triggers.json");
  ASSERT_NE(edge->chatRoom, nullptr);
  EXPECT_EQ(edge->components.size(), 2u);
  EXPECT_EQ(edge->GetComponent<TransformComponent>()->position.x, 50.0f);
  EXPECT_EQ(edge->components[1]->owner, edge);
  EXPECT_EQ(InitProbe::Count("init AtEdge"), 1);

  EXPECT_TRUE(state.Find("Empty")->components.empty());
  // Unknown names, non-string names and elements without a name are skipped.
  EXPECT_EQ(state.Find("Mixed")->components.size(), 2u);
  EXPECT_EQ(InitProbe::Count("init Mixed"), 1);

  // The dropped trigger was never filed or initialised, yet shut down before
  // its deletion.
  EXPECT_EQ(InitProbe::Count("init Behind"), 0);
  EXPECT_EQ(InitProbe::Count("shutdown Behind"), 1);
}

TEST_F(SpawnTriggerFactoryTest, TriggersWithoutATransformAreNeverDropped) {
  LoadedState state;
  triggers.LoadTriggers("triggers.json", 1e9f);
  EXPECT_EQ(state.objects.size(), 2u);
  EXPECT_EQ(state.Named("NoTransform"), 1);
  EXPECT_EQ(state.Named("Empty"), 1);
}

TEST_F(SpawnTriggerFactoryTest, UnreadableFilesAreReportedAndBuildNothing) {
  LoadedState state;
  for (const char* path : {"no_triggers.json", "", "../triggers.json"}) {
    SCOPED_TRACE(path);
    testing::internal::CaptureStderr();
    triggers.LoadTriggers(path, 0.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Assertion 'stream.IsGood()' failed in SpawnTriggerFactory.cppline 17: Bad stream!!"),
              std::string::npos)
        << err;
  }
  testing::internal::CaptureStderr();
  triggers.LoadTriggers("triggers_none.json", 0.0f);  // no "Spawn Triggers": nothing, silently
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(state.objects.empty());
}

}  // namespace

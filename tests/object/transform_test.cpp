/*
 * Checks how a transform builds its matrix from position, scale and angle, and how the dynamic
 * transform system changes transforms over time. Sine and cosine are cached and recomputed when
 * trigStale is set, so code that writes the angle directly must set the flag and then call
 * UpdateMatrix. The system holds plain pointers to its components: initialising a component enters
 * it, and shutting it down or deleting it takes it out. Within a RemovalBatch the removals from
 * shutdowns wait for the end of the batch, while those from deletions do not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ComponentFactory.h"
#include "engine/DynamicTransformComponent.h"
#include "engine/DynamicTransformSystem.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/RemovalBatch.h"
#include "engine/TransformComponent.h"
#include "ObjectTestSupport.h"
#include "platform/PathResolver.h"
#include "tests/support/TestPaths.h"

namespace {

// The parameter is really a pointer, so the caller must supply 16 values. The comparison allows a
// few units of rounding in the last place.
void ExpectRows(const Matrix4& m, const float expected[16]) {
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.m[i], expected[i]) << "element " << i;
}

TEST(Transform, ConstructionGivesZeroScaleAndIdentityRest) {
  TransformComponent t;
  EXPECT_EQ(t.cosAngle, 1.0f);
  EXPECT_EQ(t.sinAngle, 0.0f);
  EXPECT_FALSE(t.trigStale);
  // Zero scale wipes out the rotated part, elements 0, 1, 4 and 5; only 10 and 15 stay 1.
  const float expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ExpectRows(t.matrix, expected);
}

TEST(Transform, MatrixIsTranslationRotationScale) {
  TransformComponent t;
  t.position = Vector3D(10, 20, 5);
  t.scale = Vector2D(2, 3);
  t.angle = 90.0f;
  t.trigStale = true;
  t.UpdateMatrix();
  // Must be computed in single precision like the matrix. Pi is rounded, so the cosine of 90
  // degrees is a tiny number and not 0, and the exact comparisons below depend on that.
  const float radians = 90.0f * 3.1415927f / 180.0f;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // Exact single-precision values, the tiny cosine included.
  EXPECT_EQ(t.matrix.m[0], 2 * c);
  EXPECT_EQ(t.matrix.m[1], -(3 * s));
  EXPECT_EQ(t.matrix.m[4], 2 * s);
  EXPECT_EQ(t.matrix.m[5], 3 * c);
  EXPECT_NE(c, 0.0f);
  const float expected[16] = {2 * c, -3 * s, 0, 10, 2 * s, 3 * c, 0, 20, 0, 0, 1, 5, 0, 0, 0, 1};
  ExpectRows(t.matrix, expected);
}

TEST(Transform, AngleWithoutStaleFlagKeepsTheOldRotation) {
  TransformComponent t;
  t.scale = Vector2D(1, 1);
  t.UpdateMatrix();
  t.angle = 90.0f;  // trigStale left clear
  t.UpdateMatrix();
  // The cached cosine is still 1 and the sine 0, so the matrix is built with the old rotation.
  EXPECT_EQ(t.matrix.m[0], 1.0f);
  EXPECT_EQ(t.matrix.m[4], 0.0f);
}

TEST(Transform, PropertySettersRebuildTheMatrix) {
  rapidjson::Document doc;
  doc.Parse(R"([{"ComponentName": "TransformComponent", "Position": [1, 2], "Scale": [2, 2], "Angle": 180}])");
  TransformComponent t;
  t.name = "TransformComponent";
  int index = 0;
  t.Deserialize(doc, index);
  EXPECT_EQ(t.position, Vector3D(1, 2, 0));
  // Scale 2 times cos 180 degrees, which is -1, gives -2. The Angle setter must have refreshed the
  // cached values, since nothing here sets trigStale.
  EXPECT_NEAR(t.matrix.m[0], -2.0f, 1e-5f);
  EXPECT_EQ(t.matrix.m[3], 1.0f);

  // Clone hands over a new object, which the caller must delete.
  std::unique_ptr<BaseComponent> copy(t.Clone());
  auto* ct = dynamic_cast<TransformComponent*>(copy.get());
  ASSERT_NE(ct, nullptr);
  EXPECT_EQ(ct->matrix, t.matrix);
  // The copy needs the name as well, because saving and loading find the properties by it.
  EXPECT_EQ(ct->name, "TransformComponent");
}

class DynamicTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDataFolder(KIRIBANE_FIXTURE_DIR "/prefab");
    ComponentFactory::Instance().RegisterCreators();
  }
  TestState state;
};

TEST_F(DynamicTransformTest, TurnsAQuarterAndShrinksOneUnitPerSecond) {
  GameObject* spinner = GameObjectFactory::Instance().CreatePrefab("spinner.json");
  ASSERT_NE(spinner, nullptr);
  spinner->InitializeComponents();
  DynamicTransformSystem& system = DynamicTransformSystem::Instance();
  // Exactly one entry also shows that earlier tests left nothing in the shared system.
  ASSERT_EQ(system.components.size(), 1u);

  auto* t = spinner->GetComponent<TransformComponent>();
  // One second takes the angle from 0 to 90 and the scale from 1 to 0.
  system.Update(1.0f);
  EXPECT_FLOAT_EQ(t->angle, 90.0f);
  EXPECT_EQ(t->scale, Vector2D(0, 0));
  EXPECT_FLOAT_EQ(t->sinAngle, 1.0f);
  // Half a second more adds 45 degrees and takes off another 0.5, so the scale turns negative
  // instead of stopping at 0.
  system.Update(0.5f);
  EXPECT_FLOAT_EQ(t->angle, 135.0f);
  EXPECT_EQ(t->scale, Vector2D(-0.5f, -0.5f));  // flipped once past zero
  EXPECT_FLOAT_EQ(t->matrix.m[0], -0.5f * t->cosAngle);

  GameObjectFactory::Instance().Destroy(spinner);
  EXPECT_TRUE(system.components.empty());
}

TEST_F(DynamicTransformTest, UnlinkedAndClearedEntriesAreNeverTouched) {
  // Belongs to no object, so clearing the state does not delete it and the test has to.
  auto* lone = new DynamicTransformComponent();
  lone->SetAngleRate(10.0f);
  lone->Initialize();
  DynamicTransformSystem::Instance().Update(1.0f);  // no transform link: skipped

  GameObject* spinner = GameObjectFactory::Instance().CreatePrefab("spinner.json");
  spinner->InitializeComponents();
  EXPECT_EQ(DynamicTransformSystem::Instance().components.size(), 2u);
  GameObjectFactory::Instance().ClearTopObjects();  // deleted without shutdown
  EXPECT_EQ(DynamicTransformSystem::Instance().components.size(), 1u);
  // The deleted spinner component must have left the list in its destructor; otherwise this update
  // would follow a dangling pointer.
  DynamicTransformSystem::Instance().Update(1.0f);
  delete lone;
  EXPECT_TRUE(DynamicTransformSystem::Instance().components.empty());
}

// Many shut down at once inside a RemovalBatch: they wait for it, then leave
// the list as the same removals one at a time would (every entry of each,
// the rest in order); one deleted meanwhile goes at once and leaves no entry.
TEST_F(DynamicTransformTest, RemovalsInABatchLeaveTheListAsOneAtATime) {
  DynamicTransformSystem& system = DynamicTransformSystem::Instance();
  std::vector<GameObject*> spinners;
  for (int i = 0; i < 10; ++i) {
    spinners.push_back(GameObjectFactory::Instance().CreatePrefab("spinner.json"));
    ASSERT_NE(spinners.back(), nullptr);
    spinners.back()->InitializeComponents();
  }
  auto component = [&](size_t i) { return spinners[i]->GetComponent<DynamicTransformComponent>(); };
  // A duplicate entry shows that a removal takes out all entries of a component. Component 3 is
  // among those leaving, so 11 entries become 5.
  system.components.push_back(component(3));  // twice in the list
  const std::vector<size_t> leavingOrder = {7, 3, 0, 9, 4};
  const std::vector<DynamicTransformComponent*> start = system.components;
  // Remove only takes pointers out of the list. The components stay alive, which is why the saved
  // list can be put back afterwards for the batched run.
  for (size_t i : leavingOrder) system.Remove(component(i));
  const std::vector<DynamicTransformComponent*> oneAtATime = system.components;
  system.components = start;
  {
    // The removals are carried out when this object goes out of scope, so the inner braces decide
    // when the list changes.
    RemovalBatch batch;
    for (size_t i : leavingOrder) spinners[i]->ShutdownComponents();
    EXPECT_EQ(system.components, start);  // nothing yet
  }
  EXPECT_EQ(system.components, oneAtATime);

  {
    RemovalBatch batch;
    spinners[5]->ShutdownComponents();
    // Fetched before Destroy, because the object cannot be asked afterwards. From then on the
    // pointer is compared but not followed.
    DynamicTransformComponent* gone = component(5);
    GameObjectFactory::Instance().Destroy(spinners[5]);
    // Checked while the batch is still open: an entry left waiting for its end would point to
    // freed memory.
    EXPECT_EQ(std::count(system.components.begin(), system.components.end(), gone), 0);
  }
  GameObjectFactory::Instance().ClearTopObjects();
  EXPECT_TRUE(system.components.empty());
}

}  // namespace

/*
 * Drives a sprite whose frames each have their own texture rectangle, duration and collision
 * boxes, and checks that picture and collider change together. The fixture builds a game object
 * from the prefab text and initializes the sprite, after which the sprite has a collider on the
 * same object. Each Update then moves the clock and, on a new frame, hands that frame's shapes to
 * the collider and switches the boxes' debug rectangles. Objects made on the way are filed in
 * lists owned by the fixture, so these must be registered before setup and removed last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/TransformComponent.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "render/ComplexSpriteComponent.h"
#include "render/DebugRectComponent.h"

namespace {

// Frames shown for 0.0625 s, 0.125 s and 0.0625 s (FPS in sixtieths of a
// second); updates of 1/32 s keep the clock exact.
const char* kPrefab = R"([{"ComponentName": "ComplexSpriteComponent", "PlayLabel": "idle", "CollisionIndex": 1,
  "Animations": [
    {"Name": "idle", "Loop": true, "AnimationData": [
      {"Frame": 0, "UVMin": [0, 0], "UVMax": [0.5, 0.5], "FPS": 3.75, "CollisionShapes": [
        {"Type": "box", "Center": [0, 0], "Dimension": [10, 10]},
        {"Type": "box", "Center": [20, 0], "Dimension": [5, 5]}]},
      {"Frame": 1, "UVMin": [0.5, 0], "UVMax": [1, 0.5], "FPS": 7.5, "CollisionShapes": [
        {"Type": "Rectangle", "Center": [50, 0], "Dimension": [4, 4]}]},
      {"Frame": 2, "UVMin": [0, 0.5], "UVMax": [0.5, 1], "FPS": 3.75}]},
    {"Name": "once", "Loop": false, "AnimationData": [
      {"Frame": 0, "UVMin": [0, 0], "UVMax": [0.25, 0.25], "FPS": 3.75},
      {"Frame": 1, "UVMin": [0.25, 0], "UVMax": [0.5, 0.25], "FPS": 3.75}]},
    {"Name": "text", "Loop": "true", "AnimationData": [
      {"Frame": 0, "UVMin": [0, 0], "UVMax": [1, 1], "FPS": 3.75}]},
    {"Loop": true, "AnimationData": []}]}])";

// The components are created with new and handed to object. The transform and sprite pointers kept
// here are for access only and are invalid after TearDown.
class ComplexSpriteFixture : public testing::Test {
 protected:
  void SetUp() override {
    ComponentFactory::Instance().Register<ColliderComponent>("ColliderComponent");
    ComponentFactory::Instance().Register<DebugRectComponent>("DebugRectComponent");
    ComponentFactory::Instance().Register<TransformComponent>("TransformComponent");
    // The boxes' debug rectangles are objects of their own, filed in the top state.
    GameObjectFactory::Instance().nameIndexes.push_back(&names);
    GameObjectFactory::Instance().objectLists.push_back(&objects);
    transform = new TransformComponent();
    object.AddComponent(transform);
    sprite = new ComplexSpriteComponent();
    sprite->name = "ComplexSpriteComponent";
    rapidjson::Document doc;
    doc.Parse(kPrefab);
    // A fatal failure here makes the framework skip the test body, so no test runs on a half-built
    // sprite. TearDown still runs.
    ASSERT_FALSE(doc.HasParseError());
    int index = 0;
    sprite->Deserialize(doc, index);
    object.AddComponent(sprite);
    GameObject::LinkTransform(&object, transform);
    // Comes last, when the sprite is in its object and the transform is linked. The collider is
    // looked up by the tests only after this call.
    sprite->Initialize();
  }
  void TearDown() override {
    // The order matters: components go first, then the objects filed in the top lists, and only
    // then are the lists unregistered. The factory holds pointers to names and objects, which die
    // with the fixture.
    object.DestroyComponents();
    GameObjectFactory::Instance().ClearTopObjects();
    GameObjectFactory::Instance().RemoveObjectLists(&names, &objects);
  }

  // The frame on show, told apart by its texture rectangle.
  int Frame() const {
    const Vector2D uv = sprite->GetConstBuf();
    if (uv.y > 0.25f) return 2;
    return uv.x > 0.25f ? 1 : 0;
  }

  GameObjectFactory::NameIndex names;
  GameObjectFactory::ObjectList objects;
  GameObject object;
  TransformComponent* transform = nullptr;
  ComplexSpriteComponent* sprite = nullptr;
};

// A frame gives way as soon as the clock reaches its duration: 2/32 s equals 0.0625 s, so the
// second update already shows frame 1. The whole cycle is 0.25 s, or 8 updates.
TEST_F(ComplexSpriteFixture, EachFrameShowsForItsOwnTime) {
  std::vector<int> seen;
  for (int i = 0; i < 12; ++i) {
    sprite->Update(1.0f / 32.0f);
    seen.push_back(Frame());
  }
  // The first update shows frame 0 at once; then 4 updates of frame 1,
  // 2 of frame 2, 2 of frame 0 again.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 1, 1, 2, 2, 0, 0, 1, 1, 1}));
  EXPECT_FLOAT_EQ(sprite->GetUVDim().x, 0.5f);
}

TEST_F(ComplexSpriteFixture, ColliderTakesTheShapesOfEachFrame) {
  ColliderComponent* collider = sprite->collider;
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(object.GetComponent<ColliderComponent>(), collider);
  EXPECT_EQ(collider->collisionIndex, 1u);
  EXPECT_TRUE(collider->shapes.empty());  // nothing until the first frame shows
  sprite->Update(1.0f / 32.0f);
  const auto& first = sprite->FindAnimation("idle")->frames[0].collisionShapes;
  const auto& second = sprite->FindAnimation("idle")->frames[1].collisionShapes;
  // Compares pointers: the collider lists the frame's own Shape objects, not copies, so they must
  // outlive their time in the list.
  EXPECT_EQ(std::vector<Shape*>(collider->shapes.begin(), collider->shapes.end()), first);
  auto rectShown = [](Shape* s) { return static_cast<AABB*>(s)->debugRect->visible; };
  ASSERT_NE(static_cast<AABB*>(first[0])->debugRect, nullptr);
  EXPECT_TRUE(rectShown(first[0]) && rectShown(first[1]));
  EXPECT_FALSE(rectShown(second[0]));  // only the current frame's boxes show
  collider->SetActive(false);  // switched off elsewhere
  // Reaches 0.0625 s and so changes the frame, which must also switch the collider back on.
  sprite->Update(1.0f / 32.0f);
  ASSERT_EQ(collider->shapes.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<AABB*>(collider->shapes[0])->offset.x, 50.0f);
  EXPECT_TRUE(collider->active);
  EXPECT_FALSE(rectShown(first[0]) || rectShown(first[1]));
  EXPECT_TRUE(rectShown(second[0]));
  sprite->SetFlip(true);
  EXPECT_TRUE(sprite->IsFlipped());
  EXPECT_TRUE(collider->flipped);
  // Makes six updates in all, 0.1875 s, where frame 2 begins. It has no "CollisionShapes", so the
  // previous box must be taken away, while the flip set earlier stays.
  for (int i = 0; i < 4; ++i) sprite->Update(1.0f / 32.0f);
  EXPECT_EQ(Frame(), 2);
  EXPECT_TRUE(collider->shapes.empty());
  EXPECT_TRUE(collider->flipped);
}

TEST_F(ComplexSpriteFixture, NonLoopingEndsOnceOnItsLastFrame) {
  int ends = 0;
  sprite->FindAnimation("once")->onEnd = [&ends] { ++ends; };
  sprite->PlayAnimation("once", false);
  // Two frames of 2 updates each end at the fourth update. The other four show that the end is not
  // reported again and the last picture stays.
  for (int i = 0; i < 8; ++i) sprite->Update(1.0f / 32.0f);
  EXPECT_FALSE(sprite->isPlaying);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(sprite->GetConstBuf().x, 0.25f);
  sprite->PlayAnimation("once", false);
  EXPECT_FALSE(sprite->isPlaying);
  sprite->PlayAnimation("once", true);
  EXPECT_TRUE(sprite->isPlaying);
}

// "text" has the string "true" for Loop, which must not count as the boolean. An unknown name
// leaves both the label and the current animation as they were.
TEST_F(ComplexSpriteFixture, OnlyTheJsonLiteralTrueLoopsAndBadRecordsAreSkipped) {
  ASSERT_EQ(sprite->animations.size(), 3u);  // the record without a name is left out
  EXPECT_FALSE(sprite->FindAnimation("text")->loop);
  EXPECT_TRUE(sprite->FindAnimation("idle")->loop);
  sprite->PlayAnimation("missing", false);
  EXPECT_EQ(sprite->GetPlayLabel(), "idle");
  EXPECT_EQ(sprite->currentAnimation, sprite->FindAnimation("idle"));
}

// The source is at frame 1 after three updates, with offset x 0.5, so a copied clock or frame
// would show in the last check. The copy also has no shapes, so the two sprites share no Shape
// pointers.
TEST_F(ComplexSpriteFixture, CopyHasNoColliderAndRestartsItsLabel) {
  for (int i = 0; i < 3; ++i) sprite->Update(1.0f / 32.0f);
  ComplexSpriteComponent copy(*sprite);
  EXPECT_EQ(copy.collider, nullptr);
  EXPECT_EQ(copy.animationList, &copy.animations);
  ASSERT_NE(copy.currentAnimation, nullptr);
  EXPECT_EQ(copy.currentAnimation, &copy.animations[0]);
  EXPECT_TRUE(copy.animations[0].frames[0].collisionShapes.empty());
  copy.Update(1.0f / 32.0f);
  EXPECT_FLOAT_EQ(copy.GetConstBuf().x, 0.0f);  // back at frame 0
}

}  // namespace

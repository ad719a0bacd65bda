#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/TransformComponent.h"
#include "physics/PhysicsCom.h"
#include "render/GLRenderSystem.h"
#include "render/InfiniteScrollingComponent.h"
#include "render/ScrollingComponent.h"
#include "render/ScrollingSystem.h"
#include "render/SpriteComponent.h"

namespace {

// A background object at x with one sprite per width, z 1, a 1280-wide view
// and a sprite layer for the clones.
class ScrollingFixture : public testing::Test {
 protected:
  void SetUp() override {
    Global::gameWidth = 1280;
    Global::camMatrix = Matrix4();
    rs.spriteLayers.push_back(&layer);
  }
  void TearDown() override {
    ScrollingSystem::Instance().components.clear();
    rs.spriteLayers.clear();
  }

  template <typename T>
  T* Build(float x, const std::vector<float>& widths, const std::vector<int>& order) {
    auto* t = new TransformComponent();
    t->position.x = x;
    object.AddComponent(t);
    for (float w : widths) {
      auto* s = new SpriteComponent();
      s->modelView.m[0] = w;
      object.AddComponent(s);
    }
    auto* c = new T();
    c->order = order;
    object.AddComponent(c);
    c->Initialize();
    return c;
  }

  static void Camera(float x) { Global::camMatrix.m[3] = -x; }

  int VisibleCount() const {
    int n = 0;
    for (SpriteComponent* s : object.GetSpriteComponents()) n += s->visible ? 1 : 0;
    return n;
  }

  GLRenderSystem rs;
  std::vector<SpriteComponent*> layer;
  GameObject object;
};

TEST_F(ScrollingFixture, PiecesInViewGetSpritesAndRepeatsCloneOnce) {
  auto* c = Build<ScrollingComponent>(0.0f, {800.0f, 400.0f}, {0, 1, 0});
  EXPECT_EQ(c->offsets, (std::vector<float>{0.0f, 800.0f, 1200.0f}));
  EXPECT_EQ(VisibleCount(), 0);  // hidden until the first update
  Camera(1000.0f);               // left 360, right 1640: all three in view
  ScrollingSystem::Instance().Update(0.016f);
  ASSERT_EQ(c->spritePool[0].size(), 2u);
  EXPECT_EQ(c->spritePool[1].size(), 1u);
  EXPECT_EQ(object.GetSpriteComponents().size(), 3u);  // the clone joined its owner
  EXPECT_EQ(layer.size(), 1u);                         // and the newest sprite layer
  EXPECT_EQ(VisibleCount(), 3);
  EXPECT_FLOAT_EQ(c->spritePool[0][0]->modelView.m[3], 400.0f);
  EXPECT_FLOAT_EQ(c->spritePool[1][0]->modelView.m[3], 1000.0f);
  EXPECT_FLOAT_EQ(c->spritePool[0][1]->modelView.m[3], 1600.0f);

  Camera(3000.0f);  // left 2360: nothing in view
  ScrollingSystem::Instance().Update(0.016f);
  EXPECT_EQ(VisibleCount(), 0);
  Camera(1000.0f);
  ScrollingSystem::Instance().Update(0.016f);
  EXPECT_EQ(c->spritePool[0].size(), 2u);  // the pool is reused
  EXPECT_EQ(VisibleCount(), 3);
  c->Shutdown();
  EXPECT_TRUE(ScrollingSystem::Instance().components.empty());
}

TEST_F(ScrollingFixture, OrderEntriesThatNameNoSpriteAreLeftOut) {
  auto* c = Build<ScrollingComponent>(0.0f, {500.0f}, {0, 3, -1, 0});
  EXPECT_EQ(c->order, (std::vector<int>{0, 0}));
  EXPECT_EQ(c->offsets.size(), 2u);
  ScrollingSystem::Instance().Update(0.016f);
  EXPECT_EQ(VisibleCount(), 2);
}

TEST_F(ScrollingFixture, DepthFactorZeroPlacesNothing) {
  auto* c = Build<ScrollingComponent>(0.0f, {500.0f}, {0});
  c->spritePool[0][0]->modelView.m[10] = 0.0f;
  ScrollingSystem::Instance().Update(0.016f);
  EXPECT_EQ(VisibleCount(), 0);
}

struct WrapCase {
  float velocity;
  int wrapStep;     // first 0.1 s update at which a piece is moved
  size_t moved;     // the piece moved
  float movedTo;    // its new offset
};

class InfiniteWrap : public ScrollingFixture, public testing::WithParamInterface<WrapCase> {};

TEST_P(InfiniteWrap, PiecesWrapAroundTheView) {
  const WrapCase w = GetParam();
  auto* body = new PhysicsCom();
  body->velocity.x = w.velocity;
  object.AddComponent(body);
  auto* c = Build<InfiniteScrollingComponent>(-1000.0f, {1000.0f, 1000.0f, 1000.0f}, {0, 1, 2});
  ASSERT_EQ(c->offsets, (std::vector<float>{-1000.0f, 0.0f, 1000.0f}));
  std::vector<float> before = c->offsets;
  for (int step = 1; step <= 40; ++step) {
    c->Update(0.1f);
    const float shift = w.velocity * 0.1f * static_cast<float>(step);
    bool wrapped = false;
    for (size_t i = 0; i < 3; ++i) wrapped |= c->offsets[i] != before[i] + shift;
    if (step < w.wrapStep) {
      ASSERT_FALSE(wrapped) << "step " << step;
    } else {
      ASSERT_TRUE(wrapped) << "step " << step;
      EXPECT_FLOAT_EQ(c->offsets[w.moved], w.movedTo);
      break;
    }
    for (size_t i = 0; i < 3; ++i) before[i] = c->offsets[i] - shift;
  }
}

// -200: the first piece is wholly left after 3.2 s and goes to the largest
// offset + 1000 - 2; +200: once the smallest offset passes -640 (after 1.8 s)
// the largest becomes the smallest - 1000.
INSTANTIATE_TEST_SUITE_P(Velocities, InfiniteWrap,
                         testing::Values(WrapCase{-200.0f, 33, 0, 340.0f + 1000.0f - 2.0f},
                                         WrapCase{200.0f, 19, 2, -620.0f - 1000.0f}));

TEST_F(ScrollingFixture, InfinitePiecesOverlapByOneAndStayWithoutABody) {
  auto* c = Build<InfiniteScrollingComponent>(-1000.0f, {1000.0f, 1000.0f, 1000.0f}, {0, 1, 2});
  for (int i = 0; i < 10; ++i) c->Update(0.1f);
  EXPECT_EQ(c->offsets, (std::vector<float>{-1000.0f, 0.0f, 1000.0f}));
  EXPECT_FLOAT_EQ(c->spritePool[0][0]->modelView.m[3], -500.0f);
  EXPECT_FLOAT_EQ(c->spritePool[1][0]->modelView.m[3], 499.0f);  // one unit left of its slot
  EXPECT_FALSE(c->spritePool[2][0]->visible);                    // 1000..2000 lies right of 640
}

}  // namespace

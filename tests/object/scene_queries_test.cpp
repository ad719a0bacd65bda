/*
 * Checks the two ways of finding objects in a scene: those whose sprites cover a point, and those
 * within a radius. The point query is given its sprite layers, oldest first, and returns owners
 * from front to back. The radius query is given no list and reads the objects filed in the current
 * state, so that test needs a TestState.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ObjectTag.h"
#include "render/SceneQueries.h"
#include "engine/TransformComponent.h"
#include "ObjectTestSupport.h"
#include "render/SpriteComponent.h"

namespace {

// A sprite of the given world rectangle (centre and size), owned by `owner`.
SpriteComponent* AddSprite(GameObject& owner, float cx, float cy, float w, float h) {
  auto* s = new SpriteComponent();
  Matrix4 m;
  // Elements 0 and 5 hold the full width and height, 3 and 7 the centre. A sprite at (0, 0) of
  // size 100 by 50 therefore covers x from -50 to 50 and y from -25 to 25.
  m.m[0] = w;
  m.m[5] = h;
  m.m[3] = cx;
  m.m[7] = cy;
  s->SetModelView(m);
  owner.AddComponent(s);
  return s;
}

TEST(SceneQueries, PointQueryBoundsAreInclusive) {
  GameObject button;
  std::vector<SpriteComponent*> layer{AddSprite(button, 0, 0, 100, 50)};
  const std::vector<std::vector<SpriteComponent*>*> layers{&layer};
  const struct {
    Vector2D p;
    bool hit;
  } cases[] = {
      {{50, 0}, true},     {{-50, 25}, true},  {{50.01f, 0}, false},
      {{0, -25}, true},    {{0, 25.01f}, false}, {{0, 0}, true},
  };
  for (const auto& c : cases) {
    // Tag 0 applies no tag filter.
    EXPECT_EQ(GetObjectsAtPoint(layers, 0, c.p).size(), c.hit ? 1u : 0u) << c.p.x << ", " << c.p.y;
  }
}

TEST(SceneQueries, MirroredSpriteHoldsNoPoint) {
  GameObject owner;
  // With width -100 the left bound is 50 and the right bound -50, so no x lies between them, not
  // even the centre.
  std::vector<SpriteComponent*> layer{AddSprite(owner, 0, 0, -100, 50)};
  EXPECT_TRUE(GetObjectsAtPoint({&layer}, 0, Vector2D(0, 0)).empty());
}

TEST(SceneQueries, FrontMostFirstAcrossLayers) {
  GameObject under, a, b;
  std::vector<SpriteComponent*> older{AddSprite(under, 0, 0, 10, 10)};
  std::vector<SpriteComponent*> newest{AddSprite(a, 0, 0, 10, 10), AddSprite(b, 0, 0, 10, 10)};
  const auto found = GetObjectsAtPoint({&older, &newest}, 0, Vector2D(1, 1));
  // Later entries of a layer lie in front of earlier ones, and later layers in front of older
  // ones.
  EXPECT_EQ(found, (std::vector<GameObject*>{&b, &a, &under}));

  // Two sprites of one owner list it twice.
  AddSprite(a, 0, 0, 4, 4);
  // The sprite just added is the last of a's components. Filed last, it is front-most, so a comes
  // first and then once more behind b.
  newest.push_back(a.components.back() ? static_cast<SpriteComponent*>(a.components.back()) : nullptr);
  EXPECT_EQ(GetObjectsAtPoint({&newest}, 0, Vector2D(0, 0)), (std::vector<GameObject*>{&a, &b, &a}));
  EXPECT_TRUE(GetObjectsAtPoint({}, 0, Vector2D(0, 0)).empty());
}

TEST(SceneQueries, HiddenAndOtherTaggedSpritesAreSkipped) {
  GameObject hidden, pauseButton, gameButton;
  pauseButton.tag = ObjectTag::Pause;
  gameButton.tag = ObjectTag::HUD;
  SpriteComponent* h = AddSprite(hidden, 0, 0, 10, 10);
  h->visible = false;
  // The hidden sprite is last and would be the first hit if visibility were ignored.
  std::vector<SpriteComponent*> layer{AddSprite(gameButton, 0, 0, 10, 10), AddSprite(pauseButton, 0, 0, 10, 10), h};
  EXPECT_EQ(GetObjectsAtPoint({&layer}, 0, Vector2D(0, 0)), (std::vector<GameObject*>{&pauseButton, &gameButton}));
  // A non-zero tag keeps just the owners that carry it.
  EXPECT_EQ(GetObjectsAtPoint({&layer}, 10, Vector2D(0, 0)), (std::vector<GameObject*>{&pauseButton}));
}

TEST(SceneQueries, LinkedSpriteUsesItsWorldMatrix) {
  GameObject owner;
  auto* t = new TransformComponent();
  t->position = Vector3D(100, 0, 0);
  // A new transform has scale 0, which would shrink the linked sprite to a point.
  t->scale = Vector2D(1, 1);
  // Writing the fields does not touch the matrix, so it has to be rebuilt before the sprite uses
  // it.
  t->UpdateMatrix();
  owner.AddComponent(t);
  std::vector<SpriteComponent*> layer{AddSprite(owner, 0, 0, 10, 10)};
  GameObject::LinkTransform(&owner, t);
  EXPECT_TRUE(GetObjectsAtPoint({&layer}, 0, Vector2D(0, 0)).empty());
  // The sprite's own matrix is centred on the origin and the link moves it by 100, so it covers x
  // from 95 to 105 and y from -5 to 5. The point is its corner, which still counts.
  EXPECT_EQ(GetObjectsAtPoint({&layer}, 0, Vector2D(105, 5)).size(), 1u);
}

TEST(SceneQueries, RadiusQueryIncludesTheBoundaryAndTheOrigin) {
  TestState state;
  const auto place = [&state](float x, float y) {
    auto* go = new GameObject();
    auto* t = new TransformComponent();
    // The matrix is not rebuilt, so the query has to take the position itself.
    t->position = Vector3D(x, y, 0);
    go->AddComponent(t);
    GameObjectFactory::Instance().AddObject(go);
    return go;
  };
  GameObject* onEdge = place(160, 0);     // exactly 100 from (60, 0)
  GameObject* inside = place(60, 50);
  place(160.01f, 0);                      // just outside
  auto* bare = new GameObject();          // no transform: at the origin
  GameObjectFactory::Instance().AddObject(bare);

  // The bare object counts as lying at the origin, 60 away and so within 100. Results come in the
  // order of filing, not of distance.
  EXPECT_EQ(GetObjectsInRadius(Vector2D(60, 0), 100), (std::vector<GameObject*>{onEdge, inside, bare}));
  EXPECT_EQ(GetObjectsInRadius(Vector2D(500, 500), 100), (std::vector<GameObject*>{}));
  // With radius 0 an object exactly at the centre is still found, because the comparison includes
  // equality.
  EXPECT_EQ(GetObjectsInRadius(Vector2D(0, 0), 0), (std::vector<GameObject*>{bare}));
}

}  // namespace

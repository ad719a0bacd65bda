/*
 * Follows sprites from creation to the instance records of a frame, without a window. Sprites join
 * the newest layer of the SpriteRegistry; GLRenderSystem::Update then works out each owner's
 * activity and ticks the sprites, and BuildFrame sorts the layers and writes batches and instances
 * into the plan, which the tests read. Update has to run before the first BuildFrame, since only
 * objects at activity 0 are drawn. The registry, the factories and Global outlive a test, so the
 * fixture resets the globals it uses and takes its layer out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "engine/TransformComponent.h"
#include "platform/PathResolver.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "tests/object/ObjectTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

// Counts its updates; optionally makes one more sprite on its first update,
// as an animation end that spawns an effect would.
class TickingSprite : public SpriteComponent {
 public:
  void Update(float dt) override {
    // Records the time step as handed in, so a slowed step shows up here. It is pushed before the
    // check below, which makes a size of 1 mean the first update.
    ticks.push_back(dt);
    if (spawn && ticks.size() == 1) {
      auto* extra = new TickingSprite();
      // The owner takes the new sprite over. Initialize puts it into the layer that is being
      // updated at this moment, so the render system's loop has to cope with a list that grows
      // under it.
      owner->AddComponent(extra);
      extra->Initialize();
    }
    if (moveModel) {
      Matrix4 m = modelView;
      m.m[3] += 50.0f;
      SetModelView(m);
    }
    // Starts from the present position, so the moves add up from frame to frame.
    if (moveOwner) owner->SetPosition(Vector2D(owner->GetComponent<TransformComponent>()->position.x + 50.0f, 0.0f));
  }
  std::vector<float> ticks;
  bool spawn = false;
  bool moveModel = false;  // moves itself by 50 on every update, as an animation end might
  bool moveOwner = false;  // moves its object by 50
};

// A headless render system, one loaded state and its sprite layer.
class SpriteSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PathResolver::Instance().SetDataRoot(dir.Path());
    // The factory can build components by name only once their creators are registered.
    ComponentFactory::Instance().RegisterCreators();
    Global::gameWidth = 1280;
    Global::gameHeight = 720;
    // Tests change the camera, the slow-down and other globals, and these last for the whole
    // process; each test therefore starts from the same values.
    Global::camMatrix = Matrix4();
    Global::slowDownTime = false;
    Global::slowDownFactor = 0.0f;
    Global::inEditor = false;
    Global::focusActive = false;
    Global::playerDead = false;
    Global::drawDebug = false;
    Global::playbackState = Global::PLAYBACK_OFF;
    registry.AddLayer(layer);
  }
  void TearDown() override {
    // The registry works on the fixture's own list and not on a copy. The list is declared last
    // and so is destroyed first, which is why it has to leave the registry here.
    registry.RemoveLayer(layer);
    rs->spriteLayers.clear();  // the tests' own layers are gone with their scopes
  }

  void WritePng(const std::string& name) {
    // Makes the folder as well: stbi_write_png opens a file but creates no directories.
    dir.Write(name, "");
    const uint8_t px[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(stbi_write_png(dir.File(name).c_str(), 2, 2, 4, px, 8));
  }

  // An unlinked sprite object: its model matrix is its world matrix.
  GameObject* MakeSprite(float x, float y, float w, float h, float z, const std::string& texture = "", int tag = 0) {
    GameObject* o = GameObjectFactory::Instance().CreateFromComponents({"SpriteComponent", "TransformComponent"});
    o->tag = tag;
    Matrix4 m;
    // The diagonal holds the size and the last column the place. At(0, 3) is m[3], At(1, 3) is
    // m[7] and the depth At(2, 3) is m[11], the indices used elsewhere in these tests.
    m.At(0, 0) = w;
    m.At(1, 1) = h;
    m.At(0, 3) = x;
    m.At(1, 3) = y;
    m.At(2, 3) = z;
    SpriteComponent* s = o->GetComponent<SpriteComponent>();
    // The object has a transform but is not linked to it, so its position adds nothing until a
    // test calls LinkTransform.
    s->SetModelView(m);
    if (!texture.empty()) s->SetTexture(texture);
    return o;
  }

  static SpriteComponent* Sprite(GameObject* o) { return o->GetComponent<SpriteComponent>(); }

  TempDir dir;
  std::unique_ptr<GLRenderSystem> rs = std::make_unique<GLRenderSystem>();
  SpriteRegistry& registry = SpriteRegistry::Instance();
  TestState state;
  SpriteRegistry::SpriteList layer;
};

TEST_F(SpriteSceneTest, PrefabSpriteReadsItsKeysAndMissingKeysGiveAWholeUnitQuad) {
  WritePng("Resources/Tex.png");
  // The matrix is written row by row: a size of 64 by 32, an offset of 3 and 4, and a depth of
  // 0.25.
  dir.Write("full.json", R"({"Name": "Full", "data": [
      {"ComponentName": "TransformComponent", "Position": [10, 20, 0.5], "Scale": [1, 1], "Angle": 0},
      {"ComponentName": "SpriteComponent", "Texture": "Resources\\Tex.png",
       "ModelView": [64, 0, 0, 3, 0, 32, 0, 4, 0, 0, 1, 0.25, 0, 0, 0, 1],
       "ConstBuf": [0.25, 0.5], "UVDim": [0.5, 0.25]}]})");
  dir.Write("bare.json", R"({"Name": "Bare", "data": [
      {"ComponentName": "TransformComponent", "Position": [10, 20, 0], "Scale": [1, 1], "Angle": 0},
      {"ComponentName": "SpriteComponent"}]})");

  GameObject* full = GameObjectFactory::Instance().CreatePrefab("full.json");
  GameObject* bare = GameObjectFactory::Instance().CreatePrefab("bare.json");
  ASSERT_TRUE(full && bare);
  // The order of these two calls is the order of the sprites in the layer, as checked below.
  full->InitializeComponents();
  bare->InitializeComponents();
  EXPECT_EQ(layer, (SpriteRegistry::SpriteList{Sprite(full), Sprite(bare)}));

  const SpriteComponent& f = *Sprite(full);
  ASSERT_NE(f.texture, nullptr);
  // The registry hands out one texture per name, so the pointers themselves are equal.
  EXPECT_EQ(f.texture, registry.GetTexture("Resources\\Tex.png"));
  EXPECT_EQ(f.GetTexture(), "Resources\\Tex.png");
  EXPECT_FLOAT_EQ(f.GetConstBuf().x, 0.25f);
  EXPECT_FLOAT_EQ(f.GetUVDim().y, 0.25f);
  Matrix4 w;
  f.GetWorldMatrix(w);
  EXPECT_FLOAT_EQ(w.m[0], 64.0f);
  EXPECT_FLOAT_EQ(w.m[5], 32.0f);
  // 10 + 3 across, 20 + 4 up and 0.5 + 0.25 in depth; the scale of 1 leaves the size of 64 by 32
  // as it was.
  EXPECT_FLOAT_EQ(w.m[3], 13.0f);  // parent translation + own offset
  EXPECT_FLOAT_EQ(w.m[7], 24.0f);
  EXPECT_FLOAT_EQ(w.m[11], 0.75f);

  const SpriteComponent& b = *Sprite(bare);
  // A missing matrix reads as the identity and a missing UVDim as 1 by 1, not as zeros, which
  // would leave nothing to see.
  EXPECT_EQ(b.GetModelView(), Matrix4());
  EXPECT_FLOAT_EQ(b.GetUVDim().x, 1.0f);
  EXPECT_FLOAT_EQ(b.GetUVDim().y, 1.0f);
  EXPECT_EQ(b.texture, nullptr);  // the missing name reads as "0", which is no file
  b.GetWorldMatrix(w);
  EXPECT_FLOAT_EQ(w.m[0], 1.0f);
  EXPECT_FLOAT_EQ(w.m[5], 1.0f);
  EXPECT_FLOAT_EQ(w.m[3], 10.0f);
  EXPECT_FLOAT_EQ(w.m[11], 0.0f);

  // Without a transform link the model matrix is the world matrix.
  SpriteComponent loose;
  loose.modelView.At(0, 3) = 7.0f;
  loose.GetWorldMatrix(w);
  EXPECT_EQ(w, loose.modelView);
}

TEST_F(SpriteSceneTest, CloneIsAnUnlinkedCopyInTheNewestLayer) {
  WritePng("a.png");
  GameObject* o = MakeSprite(5, 6, 10, 10, 0.3f, "a.png");
  // Linked on purpose: the null parent matrix and transform of the copy prove something only if
  // the source has both.
  GameObject::LinkTransform(o, o->GetComponent<TransformComponent>());
  SpriteComponent* s = Sprite(o);
  s->tint = Vector3D(255, 10, 0);
  s->tintAmount = 0.5f;
  s->alpha = 0.25f;
  s->SetFlip(true);
  s->visible = false;
  s->afterEffect = true;
  s->eventHandlers[1] = [] {};

  SpriteRegistry::SpriteList newer;
  registry.AddLayer(newer);
  // The copy has no owner object, so the caller must delete it.
  std::unique_ptr<BaseComponent> copyBase(s->Clone());
  auto* copy = dynamic_cast<SpriteComponent*>(copyBase.get());
  ASSERT_NE(copy, nullptr);
  // The copy joins the newest layer even though its source sits in the older one.
  EXPECT_EQ(newer, SpriteRegistry::SpriteList{copy});
  EXPECT_EQ(copy->GetOwner(), nullptr);
  EXPECT_TRUE(copy->name.empty());
  EXPECT_TRUE(copy->eventHandlers.empty());
  EXPECT_EQ(copy->parentMatrix, nullptr);
  EXPECT_EQ(copy->transform, nullptr);
  EXPECT_EQ(copy->texture, s->texture);
  EXPECT_EQ(copy->GetTexture(), "a.png");
  EXPECT_EQ(copy->modelView, s->modelView);
  EXPECT_FLOAT_EQ(copy->tint.x, 255.0f);
  EXPECT_FLOAT_EQ(copy->alpha, 0.25f);
  EXPECT_TRUE(copy->IsFlipped());
  EXPECT_FALSE(copy->visible);
  EXPECT_TRUE(copy->afterEffect);

  // A debug rectangle's clone is a plain sprite: a sprite layer, not the debug list.
  DebugRectComponent rect;
  std::unique_ptr<BaseComponent> rectCopy(rect.Clone());
  EXPECT_EQ(dynamic_cast<DebugRectComponent*>(rectCopy.get()), nullptr);
  EXPECT_EQ(newer.back(), rectCopy.get());
  EXPECT_TRUE(rs->debugRects.empty());
  // Shutdown takes a sprite out of its layer. Both copies must go through it before they are
  // deleted, or the list would keep pointers to them.
  copy->Shutdown();
  static_cast<SpriteComponent*>(rectCopy.get())->Shutdown();
  EXPECT_TRUE(newer.empty());
}

TEST_F(SpriteSceneTest, InstanceRecordIsTheSpriteBlockWithTheWorldMatrix) {
  SpriteComponent s;
  // The block the renderer copies: model matrix through the eleven zero bytes.
  const auto* base = reinterpret_cast<const char*>(&s.modelView);
  // The fields must lie without gaps, in this order: 64 bytes of matrix, two pairs of floats,
  // three floats of tint and its amount up to 96, alpha, one flip byte at 100, then eleven zero
  // bytes up to 112. A field added or moved in between shifts what the renderer copies.
  EXPECT_EQ(reinterpret_cast<const char*>(&s.uvOffset) - base, 64);
  EXPECT_EQ(reinterpret_cast<const char*>(&s.tint) - base, 80);
  EXPECT_EQ(reinterpret_cast<const char*>(&s.alpha) - base, 96);
  EXPECT_EQ(reinterpret_cast<const char*>(&s.flipped) - base, 100);
  EXPECT_EQ(reinterpret_cast<const char*>(&s.zeroPad) + sizeof s.zeroPad - base, 112);

  s.SetConstBuf(0.5f, 0.25f);
  s.SetUVDim(0.125f, 1.0f);
  s.tint = Vector3D(1, 2, 3);
  s.tintAmount = 0.4f;
  s.SetAlpha(0.6f);
  s.SetFlip(true);
  // The sprite's own matrix is still the identity, so the comparison below shows that the record
  // takes the matrix passed in.
  Matrix4 world = Matrix4::Translation(1, 2, 0.3f);
  const SpriteInstance r = s.InstanceRecord(world);
  EXPECT_EQ(0, std::memcmp(r.world, world.m, sizeof r.world));
  EXPECT_FLOAT_EQ(r.uvOffset[0], 0.5f);
  EXPECT_FLOAT_EQ(r.uvSize[0], 0.125f);
  EXPECT_FLOAT_EQ(r.tint[2], 3.0f);
  EXPECT_FLOAT_EQ(r.tintAmount, 0.4f);
  EXPECT_FLOAT_EQ(r.alpha, 0.6f);
  EXPECT_EQ(r.flip, 1);
  for (uint8_t z : r.zero) EXPECT_EQ(z, 0);
  // The flip is for the shader only.
  Matrix4 w;
  EXPECT_EQ(s.GetWorldMatrix(w), s.modelView);
}

TEST_F(SpriteSceneTest, LayerIsSortedInPlaceByDepthThenTextureAndBatched) {
  WritePng("a.png");
  WritePng("b.png");
  Texture* a = registry.GetTexture("a.png");
  Texture* b = registry.GetTexture("b.png");
  ASSERT_TRUE(a && b);
  // The expected order rests on this: at equal depth the texture with the higher id comes first.
  ASSERT_GT(b->Id(), a->Id());
  GameObject* o[] = {MakeSprite(1, 0, 10, 10, 0.1f, "a.png"), MakeSprite(2, 0, 10, 10, 0.1f, "b.png"),
                     MakeSprite(3, 0, 10, 10, 0.3f, "a.png"), MakeSprite(4, 0, 10, 10, 0.1f, "a.png"),
                     MakeSprite(5, 0, 10, 10, 0.1f, "b.png")};
  Sprite(o[3])->alpha = 0.0009f;  // hidden: not drawn, and no batch split
  // Brings the objects in view to activity 0; BuildFrame would pass over them otherwise.
  rs->Update(0.016f);
  rs->BuildFrame(rs->plan);

  std::vector<float> order;
  for (SpriteComponent* s : layer) order.push_back(s->modelView.At(0, 3));
  // The sprite at depth 0.3 comes first. Of those at 0.1, b's 2 and 5 go before a's 1 and 4, and
  // equal ones stay in the order they were made. The hidden 4 keeps its place in the list.
  EXPECT_EQ(order, (std::vector<float>{3, 2, 5, 1, 4}));

  std::vector<std::pair<const Texture*, uint32_t>> batches;
  for (const DrawCommand& c : rs->plan.commands) {
    if (c.kind == CommandKind::Sprites) batches.emplace_back(c.texture, c.count);
  }
  // Only neighbours with the same texture share a batch. Sprites 3 and 1 both use a, but b's two
  // stand between them, and 4 is left out.
  EXPECT_EQ(batches, (std::vector<std::pair<const Texture*, uint32_t>>{{a, 1}, {b, 2}, {a, 1}}));

  // The limit itself counts as visible. Sprite 4 joins the batch of its neighbour 1, so there are
  // five instances in the same three draws.
  Sprite(o[3])->alpha = 0.001f;
  rs->BuildFrame(rs->plan);
  EXPECT_EQ(rs->plan.DrawCount(CommandKind::Sprites), 3u);
  EXPECT_EQ(rs->plan.sprites.size(), 5u);
}

// The world matrices the activity pass works out are drawn only if nothing
// moved before the drawing; a sprite's own update may move it.
TEST_F(SpriteSceneTest, SpritesMovedByTheirOwnUpdateAreDrawnWhereTheyWent) {
  for (const bool viaOwner : {false, true}) {
    GameObject* still = MakeSprite(10, 0, 10, 10, 0.2f);
    GameObject* mover = GameObjectFactory::Instance().CreateFromComponents({"TransformComponent"});
    auto* sprite = new TickingSprite();
    sprite->modelView.m[0] = sprite->modelView.m[5] = 10.0f;
    mover->AddComponent(sprite);
    sprite->Initialize();
    if (viaOwner) {
      GameObject::LinkTransform(mover, mover->GetComponent<TransformComponent>());
      mover->GetComponent<TransformComponent>()->scale = Vector2D(1.0f, 1.0f);
      // Linked, the sprite takes its place from the object, so both rounds start at x = 100.
      mover->SetPosition(Vector2D(100.0f, 0.0f));
      sprite->moveOwner = true;
    } else {
      sprite->modelView.m[3] = 100.0f;
      sprite->moveModel = true;
    }
    for (int frame = 1; frame <= 2; ++frame) {
      rs->Update(0.016f);
      rs->BuildFrame(rs->plan);
      std::vector<float> xs;
      for (const SpriteInstance& r : rs->plan.sprites) xs.push_back(r.world[3]);
      // The plan follows the drawing order, so the places are sorted before they are compared.
      std::sort(xs.begin(), xs.end());
      // The move made during Update shows in the same frame: 150 after the first and 200 after the
      // second.
      EXPECT_EQ(xs, (std::vector<float>{10.0f, 100.0f + 50.0f * static_cast<float>(frame)}))
          << (viaOwner ? "moved by its object, frame " : "moved itself, frame ") << frame;
    }
    // Left alive, these two would add their places to the next round's list.
    GameObjectFactory::Instance().Destroy(still);
    GameObjectFactory::Instance().Destroy(mover);
  }
}

TEST_F(SpriteSceneTest, ActivityOfRealObjectsAtTheViewBounds) {
  // The matrix moves the world against the camera, hence the minus sign. The view then spans 100 -
  // 640 to 100 + 640, that is -540 to 740, and the left side of edge lies at 745 - 5 = 740.
  Global::camMatrix.m[3] = -100.0f;  // camera at x = 100
  GameObject* inView = MakeSprite(100, 0, 10, 10, 0);
  GameObject* edge = MakeSprite(100 + 645, 0, 10, 10, 0);  // touches the right edge only: outside
  GameObject* near = MakeSprite(100 + 1.5f * 1280, 0, 10, 10, 0);
  GameObject* far = MakeSprite(100 + 4 * 1280, 0, 10, 10, 0);
  GameObject* parallax = MakeSprite(100 + 4 * 1280, 0, 10, 10, 0);
  // With 0.5 here in place of 1, the sprite counts as in view at the very x where far gets 2.
  Sprite(parallax)->modelView.At(2, 2) = 0.5f;
  GameObject* hidden = MakeSprite(100, 0, 10, 10, 0);
  Sprite(hidden)->visible = false;  // still counts for its owner
  GameObject* twoSprites = MakeSprite(100 + 4 * 1280, 0, 10, 10, 0);
  auto* second = new SpriteComponent();
  twoSprites->AddComponent(second);
  // Its matrix is still the identity, so it lies at x = 0, inside the view, while the object's
  // first sprite is far outside.
  second->Initialize();
  GameObject* bare = GameObjectFactory::Instance().CreateFromComponents({"TransformComponent"});

  rs->UpdateActivity();
  EXPECT_EQ(inView->activity, 0);
  EXPECT_EQ(edge->activity, 1);
  EXPECT_EQ(near->activity, 1);
  EXPECT_EQ(far->activity, 2);
  EXPECT_EQ(parallax->activity, 0);
  EXPECT_EQ(hidden->activity, 0);
  EXPECT_EQ(twoSprites->activity, 0);  // the lowest state of its sprites
  // No sprite reports for this object, so it keeps the highest state.
  EXPECT_EQ(bare->activity, 3);

  // Back in view: state 0 the same frame. Only objects at 0 are drawn.
  Sprite(far)->modelView.At(0, 3) = 90.0f;
  rs->Update(0.016f);
  EXPECT_EQ(far->activity, 0);
  rs->BuildFrame(rs->plan);
  EXPECT_EQ(rs->plan.sprites.size(), 5u);  // inView, far, parallax, both of twoSprites

  // A debug rectangle gives 0 in view and 2 outside, with no band between.
  DebugRectComponent* rect = registry.CreateDebugRect({100 + 1.5f * 1280, 0}, {10, 10});
  ASSERT_NE(rect, nullptr);
  rs->UpdateActivity();
  EXPECT_EQ(rect->GetOwner()->activity, 2);
  rect->modelView.At(0, 3) = 100;
  rs->UpdateActivity();
  EXPECT_EQ(rect->GetOwner()->activity, 0);

  // Objects of a lower state are not reset, only lowered.
  TestState top;
  // Set above what their sprites give, so that the lowering shows: 3 falls to 1 and 2 falls to 0.
  near->activity = 3;
  inView->activity = 2;
  rs->UpdateActivity();
  EXPECT_EQ(near->activity, 1);
  EXPECT_EQ(inView->activity, 0);
  Sprite(inView)->modelView.At(0, 3) = 100 + 4 * 1280;
  rs->UpdateActivity();
  EXPECT_EQ(inView->activity, 0);  // not reset: a far sprite never raises it
}

TEST_F(SpriteSceneTest, UpdateTicksFromTheStartLayerAndSlowsEnemiesInFocus) {
  auto addTicker = [](GameObject* o) {
    auto* t = new TickingSprite();
    o->AddComponent(t);
    t->Initialize();
    return t;
  };
  GameObject* below = GameObjectFactory::Instance().CreateFromComponents({"TransformComponent"});
  // Made before the pause layer exists, so it lands in the fixture's layer below it.
  TickingSprite* frozen = addTicker(below);

  SpriteRegistry::SpriteList pauseLayer;
  // The present count is the index the next layer will get, so ticking starts exactly at the layer
  // added on the following line.
  registry.SetLayerStart(static_cast<uint32_t>(registry.LayerCount()));
  registry.AddLayer(pauseLayer);
  GameObject* enemy = GameObjectFactory::Instance().CreateFromComponents({"TransformComponent"});
  enemy->tag = ObjectTag::Enemy;
  GameObject* player = GameObjectFactory::Instance().CreateFromComponents({"TransformComponent"});
  player->tag = ObjectTag::Player;
  TickingSprite* enemySprite = addTicker(enemy);
  TickingSprite* playerSprite = addTicker(player);
  playerSprite->spawn = true;

  rs->Update(0.02f);
  Global::slowDownTime = true;
  Global::slowDownFactor = 0.5f;
  rs->Update(0.02f);
  Global::slowDownFactor = 0.0f;
  rs->Update(0.02f);

  EXPECT_TRUE(frozen->ticks.empty());
  // The enemy gets 0.02 * 0.5 = 0.01 and then 0; at a factor of zero it is still called, only with
  // no time passing. The player keeps the full step throughout.
  EXPECT_EQ(enemySprite->ticks, (std::vector<float>{0.02f, 0.01f, 0.0f}));
  EXPECT_EQ(playerSprite->ticks, (std::vector<float>{0.02f, 0.02f, 0.02f}));
  // The sprite made during the first update joined the newest layer and ticks from then on.
  ASSERT_EQ(pauseLayer.size(), 3u);
  // Three ticks for three updates: the new sprite was already reached in the update that made it.
  EXPECT_EQ(static_cast<TickingSprite*>(pauseLayer[2])->ticks.size(), 3u);

  registry.SetLayerStart(0);
  rs->Update(0.02f);
  // The first tick of the lower layer; the three updates before it were not saved up.
  EXPECT_EQ(frozen->ticks.size(), 1u);
  // The list is local to this test, so it must leave the registry before it goes out of scope.
  registry.RemoveLayer(pauseLayer);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/ComponentFactory.h"
#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Global.h"
#include "engine/RemovalBatch.h"
#include "platform/PathResolver.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "render/VideoManager.h"
#include "tests/object/ObjectTestSupport.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TheoraTestEncoder.h"

namespace {

// Takes the states' object lists away from the factory for its lifetime.
class NoState {
 public:
  NoState() {
    objectLists.swap(GameObjectFactory::Instance().objectLists);
    nameIndexes.swap(GameObjectFactory::Instance().nameIndexes);
  }
  ~NoState() {
    objectLists.swap(GameObjectFactory::Instance().objectLists);
    nameIndexes.swap(GameObjectFactory::Instance().nameIndexes);
  }
  NoState(const NoState&) = delete;
  NoState& operator=(const NoState&) = delete;

 private:
  std::vector<GameObjectFactory::ObjectList*> objectLists;
  std::vector<GameObjectFactory::NameIndex*> nameIndexes;
};

// A headless render system and one loaded state with its sprite layer.
class SpriteRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PathResolver::Instance().SetDataRoot(dir.Path());
    ComponentFactory::Instance().RegisterCreators();
    Global::gameWidth = 1280;
    Global::gameHeight = 720;
    Global::camMatrix = Matrix4();
    Global::drawDebug = false;
    Global::inEditor = false;
    Global::focusActive = false;
    Global::playerDead = false;
    Global::playbackState = Global::PLAYBACK_OFF;
    registry.AddLayer(layer);
  }
  void TearDown() override {
    VideoManager::Instance().Clear();
    registry.RemoveLayer(layer);
    if (rs) rs->spriteLayers.clear();  // the tests' own layers are gone with their scopes
  }

  void WritePng(const std::string& name) {
    dir.Write(name, "");
    const uint8_t px[4] = {0, 255, 0, 255};
    ASSERT_TRUE(stbi_write_png(dir.File(name).c_str(), 1, 1, 4, px, 4));
  }

  GameObject* MakeSprite(float x, float z) {
    GameObject* o = GameObjectFactory::Instance().CreateFromComponents({"SpriteComponent", "TransformComponent"});
    auto* s = o->GetComponent<SpriteComponent>();
    s->modelView.At(0, 3) = x;
    s->modelView.At(2, 3) = z;
    return o;
  }

  // The x of every sprite record drawn, in draw order.
  std::vector<float> DrawnXs() {
    rs->Update(0.016f);
    rs->BuildFrame(rs->plan);
    std::vector<float> xs;
    for (const SpriteInstance& r : rs->plan.sprites) xs.push_back(r.world[3]);
    return xs;
  }

  TempDir dir;
  std::unique_ptr<GLRenderSystem> rs = std::make_unique<GLRenderSystem>();
  SpriteRegistry& registry = SpriteRegistry::Instance();
  TestState state;
  SpriteRegistry::SpriteList layer;
};

TEST_F(SpriteRegistryTest, TextureIsLoadedOnceAndAFailureIsCached) {
  WritePng("Resources/Hero.png");
  Texture* first = registry.GetTexture("Resources/Hero.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Width(), 1);
  // Gone from disk: still served from the cache, never read again.
  std::remove(dir.File("Resources/Hero.png").c_str());
  EXPECT_EQ(registry.GetTexture("Resources/Hero.png"), first);

  // Two sprites naming it share the one texture.
  SpriteComponent a, b;
  a.SetTexture("Resources/Hero.png");
  b.SetTexture("Resources/Hero.png");
  EXPECT_EQ(a.texture, first);
  EXPECT_EQ(b.texture, first);

  // A failed load is cached as null, even once the file appears.
  EXPECT_EQ(registry.GetTexture("Late.png"), nullptr);
  WritePng("Late.png");
  EXPECT_EQ(registry.GetTexture("Late.png"), nullptr);
  a.SetTexture("Late.png");
  EXPECT_EQ(a.texture, nullptr);

  // Another spelling is another entry and loads the file again.
  WritePng("Resources/Other.png");
  Texture* exact = registry.GetTexture("Resources/Other.png");
  Texture* other = registry.GetTexture("resources\\OTHER.png");
  ASSERT_TRUE(exact && other);
  EXPECT_NE(exact, other);

  // Names that leave the data folder load nothing, though the file is there;
  // malformed files neither.
  TempDir elsewhere;
  const uint8_t px[4] = {0, 0, 255, 255};
  ASSERT_TRUE(stbi_write_png(elsewhere.File("pic.png").c_str(), 1, 1, 4, px, 4));
  const std::string folder = elsewhere.Path().substr(elsewhere.Path().find_last_of('/') + 1);
  EXPECT_EQ(registry.GetTexture("../" + folder + "/pic.png"), nullptr);
  EXPECT_EQ(registry.GetTexture(elsewhere.File("pic.png")), nullptr);
  dir.Write("Broken.png", "not a picture");
  EXPECT_EQ(registry.GetTexture("Broken.png"), nullptr);
  EXPECT_EQ(registry.textures.size(), 7u);

  // The render system releases the cache when it goes; nothing stale is handed out after.
  rs.reset();
  EXPECT_EQ(registry.renderer, nullptr);
  EXPECT_TRUE(registry.textures.empty());
  EXPECT_EQ(registry.GetTexture("Resources/Other.png"), nullptr);
}

TEST_F(SpriteRegistryTest, LayersOfTwoStatesDrawInLayerOrderUntilTheNewerOneIsRemoved) {
  MakeSprite(1, 0.01f);
  MakeSprite(2, 0.02f);
  {
    // A pause menu over the game: its layer is drawn over the game's, and new
    // sprites, whoever makes them, go into it.
    TestState pause;
    SpriteRegistry::SpriteList pauseLayer;
    registry.AddLayer(pauseLayer);
    GameObject* menu = MakeSprite(3, 0.9f);
    auto* effect = new SpriteComponent();
    state.objects.front()->AddComponent(effect);  // made by a paused game object
    effect->modelView.At(0, 3) = 4;
    effect->Initialize();
    EXPECT_EQ(pauseLayer, (SpriteRegistry::SpriteList{menu->GetComponent<SpriteComponent>(), effect}));
    EXPECT_EQ(registry.GetLayers(), (std::vector<SpriteRegistry::SpriteList*>{&layer, &pauseLayer}));
    EXPECT_EQ(DrawnXs(), (std::vector<float>{2, 1, 3, 4}));

    registry.RemoveLayer(pauseLayer);
    EXPECT_TRUE(pauseLayer.empty());
    EXPECT_EQ(registry.GetLayers(), std::vector<SpriteRegistry::SpriteList*>{&layer});
  }
  EXPECT_EQ(DrawnXs(), (std::vector<float>{2, 1}));
}

TEST_F(SpriteRegistryTest, RemoveSpriteTakesEveryCopyFromTheFirstLayerThatHoldsIt) {
  SpriteRegistry::SpriteList second;
  registry.AddLayer(second);
  GameObject* o = MakeSprite(1, 0);
  GameObject* keep = MakeSprite(2, 0);
  SpriteComponent* s = o->GetComponent<SpriteComponent>();
  SpriteComponent* k = keep->GetComponent<SpriteComponent>();
  second.push_back(s);  // twice in the newest layer
  layer.push_back(s);   // and once in the older one

  registry.RemoveSprite(s);
  EXPECT_TRUE(layer.empty());
  EXPECT_EQ(second, (SpriteRegistry::SpriteList{s, k, s}));
  registry.RemoveSprite(s);
  EXPECT_EQ(second, SpriteRegistry::SpriteList{k});
  registry.RemoveSprite(s);  // in no layer: nothing changes
  EXPECT_EQ(second, SpriteRegistry::SpriteList{k});

  // Destroying an object takes its sprite out of its layer.
  second.push_back(s);
  GameObjectFactory::Instance().Destroy(o);
  EXPECT_EQ(second, SpriteRegistry::SpriteList{k});
  EXPECT_EQ(DrawnXs(), std::vector<float>{2});
  registry.RemoveLayer(second);
}

// Many sprites shutting down at once inside a RemovalBatch leave the layers
// as the same removals one at a time would: each from the first layer that
// holds it, every copy there, the rest in order; they wait for the batch, and
// a sprite deleted meanwhile is out first.
TEST_F(SpriteRegistryTest, RemovalsInABatchLeaveTheLayersAsOneAtATime) {
  SpriteRegistry::SpriteList second;
  registry.AddLayer(second);
  std::vector<GameObject*> made;
  for (int i = 0; i < 12; ++i) made.push_back(MakeSprite(static_cast<float>(i), 0));
  std::vector<SpriteComponent*> sprites;
  for (GameObject* o : made) sprites.push_back(o->GetComponent<SpriteComponent>());
  for (int i = 0; i < 12; i += 4) {
    layer.push_back(sprites[static_cast<size_t>(i)]);   // also in the older layer: taken from there
    second.push_back(sprites[static_cast<size_t>(i)]);  // and twice in the newer one
  }
  const std::vector<size_t> leavingOrder = {4, 0, 9, 3, 8, 1, 11};
  const SpriteRegistry::SpriteList startOld = layer, startNew = second;

  for (size_t i : leavingOrder) registry.RemoveSprite(sprites[i]);
  const SpriteRegistry::SpriteList oneOld = layer, oneNew = second;
  layer = startOld;
  second = startNew;
  {
    RemovalBatch batch;
    for (size_t i : leavingOrder) registry.RemoveSprite(sprites[i]);
    EXPECT_EQ(layer, startOld);  // nothing yet
    EXPECT_EQ(second, startNew);
  }
  EXPECT_EQ(layer, oneOld);
  EXPECT_EQ(second, oneNew);

  // Deleted while a batch is open: its removal is made before it goes.
  {
    RemovalBatch batch;
    registry.RemoveSprite(sprites[2]);
    GameObjectFactory::Instance().Destroy(made[2]);
    EXPECT_EQ(std::count(second.begin(), second.end(), sprites[2]), 0);
  }
  registry.RemoveLayer(second);
}

TEST_F(SpriteRegistryTest, DebugRectIsAGreenBoxAtDepthBelowZeroDrawnOnlyWithDebugDrawing) {
  WritePng("Resources/GreenRect.png");
  DebugRectComponent* rect = registry.CreateDebugRect({30, 40}, {16, 8});
  ASSERT_NE(rect, nullptr);
  GameObject* owner = rect->GetOwner();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->name, "DebugRect");
  EXPECT_EQ(owner->tag, 9);
  EXPECT_EQ(state.objects.back(), owner);
  EXPECT_EQ(rect->GetTexture(), "Resources\\GreenRect.png");
  ASSERT_NE(rect->texture, nullptr);
  EXPECT_EQ(rect->texture, registry.GetTexture("Resources\\GreenRect.png"));
  EXPECT_EQ(rs->debugRects, std::vector<DebugRectComponent*>{rect});
  EXPECT_TRUE(layer.empty());  // not a layer sprite

  auto debugDraws = [this] {
    rs->Update(0.016f);
    rs->BuildFrame(rs->plan);
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : rs->plan.commands) {
      if (c.kind == CommandKind::DebugSprites) out.push_back(&c);
    }
    return out;
  };
  EXPECT_TRUE(debugDraws().empty());
  Global::drawDebug = true;
  const auto draws = debugDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->texture, rect->texture);
  const SpriteInstance& r = *rs->plan.Sprites(*draws[0]);
  EXPECT_FLOAT_EQ(r.world[0], 16.0f);
  EXPECT_FLOAT_EQ(r.world[5], 8.0f);
  EXPECT_FLOAT_EQ(r.world[3], 30.0f);
  EXPECT_FLOAT_EQ(r.world[7], 40.0f);
  EXPECT_FLOAT_EQ(r.world[11], -0.1f);

  // Leaving the list says whether it was there.
  EXPECT_TRUE(rect->RemoveFromDebugList());
  EXPECT_FALSE(rect->RemoveFromDebugList());
  rs->debugRects.push_back(rect);
  GameObjectFactory::Instance().Destroy(owner);
  EXPECT_TRUE(rs->debugRects.empty());

  // With no state to own it, no rectangle (and no orphaned object) is made.
  NoState none;
  EXPECT_EQ(registry.CreateDebugRect({0, 0}, {1, 1}), nullptr);
  EXPECT_TRUE(rs->debugRects.empty());
}

TEST_F(SpriteRegistryTest, VideoSpriteShowsTheRenderSystemsTexture) {
  VideoManager& vm = VideoManager::Instance();
  vm.theora = std::make_unique<VideoPlayer>(0);
  TheoraTestEncoder::Options options;
  options.width = 32;
  options.height = 16;
  ASSERT_TRUE(TheoraTestEncoder::WriteFile(dir.File("Resources/Video/Intro.ogv"), options,
                                           {TheoraTestEncoder::Solid(32, 16, 200, 30, 30)}));
  rs->HookVideo();

  VideoEntry* e = vm.CreateVideo("Resources/Video/Intro.ogv", {5, -6}, {2, 0.5f});
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->sprite, nullptr);
  GameObject* owner = e->sprite->GetOwner();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->name, "Video");
  EXPECT_EQ(owner->tag, 12);
  EXPECT_EQ(state.objects.back(), owner);
  EXPECT_EQ(layer, SpriteRegistry::SpriteList{e->sprite});
  EXPECT_EQ(e->sprite->GetTexture(), "Resources/Video/Intro.ogv");
  EXPECT_EQ(registry.textures.count("Resources/Video/Intro.ogv"), 0u);  // a movie is no picture to load
  ASSERT_NE(e->sprite->texture, nullptr);
  EXPECT_EQ(e->sprite->texture, rs->VideoTexture(e));
  EXPECT_EQ(e->sprite->parentMatrix, nullptr);
  Matrix4 w;
  e->sprite->GetWorldMatrix(w);
  EXPECT_FLOAT_EQ(w.At(0, 0), 64.0f);
  EXPECT_FLOAT_EQ(w.At(1, 1), 8.0f);
  EXPECT_FLOAT_EQ(w.At(0, 3), 5.0f);
  EXPECT_FLOAT_EQ(w.At(1, 3), -6.0f);
  EXPECT_FLOAT_EQ(w.At(2, 2), 0.0f);

  // Its z scale of 0 keeps it in view wherever the camera is.
  Global::camMatrix.m[3] = -100000.0f;
  rs->Update(0.016f);
  EXPECT_EQ(owner->activity, 0);
  rs->BuildFrame(rs->plan);
  ASSERT_EQ(rs->plan.DrawCount(CommandKind::Sprites), 1u);
  for (const DrawCommand& c : rs->plan.commands) {
    if (c.kind == CommandKind::Sprites) {
      EXPECT_EQ(c.texture, e->sprite->texture);
    }
  }

  // With no state to own it, or without the hook, an entry gets no sprite.
  {
    NoState none;
    EXPECT_EQ(vm.CreateVideo("Resources/Video/Intro.ogv", {0, 0}, {1, 1})->sprite, nullptr);
  }
  rs->UnhookVideo();
  EXPECT_EQ(vm.CreateVideo("Resources/Video/Intro.ogv", {0, 0}, {1, 1})->sprite, nullptr);
}

}  // namespace

namespace {
// A command and its records as the frame draws them: kind, texture, and each
// record's x and depth.
std::vector<std::string> Drawn(const FramePlan& plan) {
  std::vector<std::string> out;
  for (const DrawCommand& c : plan.commands) {
    std::string line = std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.texture ? c.texture->Id() : 0);
    if (c.kind == CommandKind::Sprites) {
      for (uint32_t i = 0; i < c.count; ++i) {
        const SpriteInstance& r = plan.Sprites(c)[i];
        line += " " + std::to_string(r.world[3]) + "@" + std::to_string(r.world[11]);
      }
    } else {
      line += " " + std::to_string(c.value);
    }
    out.push_back(line);
  }
  return out;
}
}  // namespace

// Only sprites that are drawn get a draw, yet the frame is the one the builder
// makes from every sprite of the sorted layers: the same batches, and tiles and
// particle passes at the same places, whatever is out of view, hidden or
// transparent; and the layers are sorted in place as a stable sort would.
TEST_F(SpriteRegistryTest, FrameFromDrawnSpritesEqualsTheFrameFromEverySprite) {
  for (const char* name : {"a.png", "b.png", "c.png"}) WritePng(name);
  const float depths[] = {0.9f, 0.5f, 0.06f, 0.05f, 0.047f, 0.044f, 0.03f, 0.01f, 0.006f, 0.0f};
  const char* textures[] = {"a.png", "b.png", "c.png"};
  SpriteRegistry::SpriteList second;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    uint32_t r = seed * 2654435761u;
    auto next = [&r](uint32_t n) {
      r = r * 1103515245u + 12345u;
      return (r >> 16) % n;
    };
    std::vector<SpriteComponent*> sprites;
    const int count = 5 + static_cast<int>(next(40));
    for (int i = 0; i < count; ++i) {
      if (i == count / 2) registry.AddLayer(second);  // a state over the first
      // In view, near it (within three views) or far away.
      const float xs[] = {0.0f, 300.0f, -600.0f, 1500.0f, -2500.0f, 90000.0f};
      GameObject* o = MakeSprite(xs[next(6)] + static_cast<float>(i), depths[next(10)]);
      auto* s = o->GetComponent<SpriteComponent>();
      s->SetTexture(textures[next(3)]);
      s->visible = next(6) != 0;
      s->alpha = next(8) == 0 ? 0.0f : 1.0f;
      sprites.push_back(s);
    }
    for (int frame = 0; frame < 3; ++frame) {
      std::vector<SpriteRegistry::SpriteList> before{layer, second};
      rs->Update(0.016f);
      rs->BuildFrame(rs->plan);
      // The reference: every sprite's draw, in the stable sort of last frame's order.
      const FrameContext ctx = FrameContext::FromGlobals();
      std::vector<std::vector<SpriteDraw>> every;
      for (SpriteRegistry::SpriteList& l : before) {
        std::stable_sort(l.begin(), l.end(), [](const SpriteComponent* a, const SpriteComponent* b) {
          Matrix4 wa, wb;
          return FrameBuilder::SortsBefore(a->GetWorldMatrix(wa).m[11], a->texture, b->GetWorldMatrix(wb).m[11],
                                           b->texture);
        });
        std::vector<SpriteDraw>& draws = every.emplace_back();
        for (const SpriteComponent* s : l) {
          Matrix4 w;
          SpriteDraw& d = draws.emplace_back();
          d.record = s->InstanceRecord(s->GetWorldMatrix(w));
          d.texture = s->texture;
          d.visible = s->visible;
          d.ownerActivity = s->GetOwner()->activity;
        }
      }
      EXPECT_EQ(layer, before[0]);
      EXPECT_EQ(second, before[1]);
      FrameBuilder reference;
      FramePlan expected;
      reference.BuildFrame(expected, ctx, every, {}, {}, {}, {});
      EXPECT_EQ(Drawn(rs->plan), Drawn(expected));
      // Some move and change depth between frames.
      for (SpriteComponent* s : sprites) {
        if (next(3) == 0) s->modelView.At(2, 3) = depths[next(10)];
        if (next(4) == 0) s->modelView.At(0, 3) = -s->modelView.At(0, 3);
      }
    }
    registry.RemoveLayer(second);
    for (GameObject* o : std::vector<GameObject*>(state.objects)) GameObjectFactory::Instance().Destroy(o);
    ASSERT_TRUE(layer.empty());
  }
}

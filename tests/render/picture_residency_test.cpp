#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestPaths.h"

// Which pictures keep their GL storage: a large one that no frame has shown
// nor had near the view for a while lets it go, and when it is needed again
// it is decoded (ahead, as its sprite comes near the view) and draws exactly
// as it did; a picture drawn only outside the view is neither made nor kept.
namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
// At its own size on this screen: 4 MB of storage, the size that may go.
constexpr int kBigW = 1024, kBigH = 1024;

// A picture of stripes, so that a wrong or missing picture shows.
void WriteStripes(const std::string& path, int w, int h, uint8_t shade) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<uint8_t>((x / 16) % 2 ? shade : 40);
      p[1] = static_cast<uint8_t>((y / 16) % 2 ? 200 : 20);
      p[2] = static_cast<uint8_t>(x * 255 / w);
      p[3] = 255;
    }
  }
  stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
}

std::vector<uint8_t> BackBuffer(GLRenderSystem& rs) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  rs.ReadBackBuffer(rgba, w, h);
  return rgba;
}

class PictureResidency : public ::testing::Test {
 protected:
  void SetUp() override {
    r = MakeGLRenderer(kScreenW, kScreenH);
    if (!r) return;
    rs = r->renderSystem;
    WriteStripes(dir.File("big.png"), kBigW, kBigH, 230);
    WriteStripes(dir.File("small.png"), 256, 256, 120);
    PathResolver::Instance().SetDataRoot(dir.Path());
    registry.AddLayer(layer);
  }
  void TearDown() override {
    if (!r) return;
    registry.RemoveLayer(layer);
    registry.ReleaseTextures();
  }
  // A sprite of the picture in the middle of the view, of `owner` if given.
  SpriteComponent& Add(const std::string& file, float w, float h, GameObject* owner = nullptr) {
    SpriteComponent* s = new SpriteComponent();
    if (owner) {
      owner->AddComponent(s);  // the owner deletes it
    } else {
      sprites.emplace_back(s);
    }
    s->SetTexture(file);
    s->modelView.m[0] = w;
    s->modelView.m[5] = h;
    s->modelView.m[11] = 0.5f - 0.01f * static_cast<float>(layer.size());
    layer.push_back(s);
    return *s;
  }
  // Takes the owner's sprites out of the layer before it deletes them.
  void Drop(std::unique_ptr<GameObject> owner) {
    for (SpriteComponent* s : owner->GetSpriteComponents()) layer.erase(std::find(layer.begin(), layer.end(), s));
  }
  void Frames(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) rs->Render();
  }

  std::unique_ptr<Renderer> r;
  GLRenderSystem* rs = nullptr;
  TempDir dir;
  SpriteRegistry& registry = SpriteRegistry::Instance();
  std::vector<std::unique_ptr<SpriteComponent>> sprites;
  std::vector<SpriteComponent*> layer;
};

}  // namespace

// Shown, then out of use in each way a game leaves a picture: the storage
// goes only from a large picture that nothing shows or has near the view, and
// only once it has been out of use for the whole while. Shown again, each
// draws the same pixels as before.
TEST_F(PictureResidency, LargePicturesOutOfUseLetTheirStorageGoAndDrawTheSameWhenBack) {
  REQUIRE_GL(r);
  struct Case {
    const char* what;
    const char* file;
    bool screenFixed;
    int32_t activity;  // of the owner while out of use (the sprite hidden at 0)
    bool otherShows;   // another sprite of the owner shows meanwhile
    uint64_t goesAfter;  // drawn frames out of use; 0: stays
  };
  const uint64_t kWhile = GLRenderSystem::kUnusedFrames, kSheetWhile = GLRenderSystem::kUnusedSheetFrames;
  const Case cases[] = {
      {"a hidden screen-fixed panel", "big.png", true, 0, false, kWhile},
      {"a foe far from the view", "big.png", false, 2, false, kWhile},
      {"a foe in view showing another sheet", "big.png", false, 0, true, kSheetWhile},
      {"a foe in view showing nothing", "big.png", false, 0, false, kWhile},
      {"a foe just out of view", "big.png", false, 1, false, 0},
      {"a small hidden panel", "small.png", true, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owner = std::make_unique<GameObject>();
    SpriteComponent& s = Add(c.file, 600.0f, 400.0f, owner.get());
    SpriteComponent& other = Add("small.png", 10.0f, 10.0f, owner.get());
    other.visible = false;
    if (c.screenFixed) s.modelView.m[10] = 0.0f;
    Frames(2);
    const std::vector<uint8_t> shown = BackBuffer(*rs);
    ASSERT_TRUE(s.texture->Resident());
    ASSERT_NE(s.texture->GLName(), 0u);

    owner->activity = c.activity;
    if (c.activity == 0) s.visible = false;
    other.visible = c.otherShows;
    Frames(c.goesAfter ? c.goesAfter - 1 : kSheetWhile);
    EXPECT_NE(s.texture->GLName(), 0u) << "not out of use long enough yet";
    Frames(3);
    EXPECT_EQ(s.texture->GLName() == 0, c.goesAfter > 0);

    owner->activity = 0;
    s.visible = true;
    other.visible = false;
    Frames(1);
    EXPECT_NE(s.texture->GLName(), 0u);
    EXPECT_EQ(BackBuffer(*rs), shown);
    Drop(std::move(owner));
  }
}

// A foe whose picture went comes back near the view: its picture decodes
// ahead while it is still out of view, and its first frame in view draws it.
TEST_F(PictureResidency, PictureOfASpriteComingIntoViewIsDecodedAhead) {
  REQUIRE_GL(r);
  GameObject owner;
  SpriteComponent& s = Add("big.png", 600.0f, 400.0f);
  s.owner = &owner;  // not its component: the fixture deletes the sprite
  Frames(2);
  const std::vector<uint8_t> shown = BackBuffer(*rs);
  owner.activity = 2;
  Frames(GLRenderSystem::kUnusedFrames + 2);
  ASSERT_EQ(s.texture->GLName(), 0u);
  EXPECT_EQ(rs->PicturesHeld(), 0u);

  owner.activity = 1;  // near, not yet in view
  Frames(1);
  EXPECT_EQ(rs->PicturesHeld(), 1u);
  EXPECT_EQ(s.texture->GLName(), 0u);
  Frames(5);
  EXPECT_EQ(rs->PicturesHeld(), 1u) << "held while it stays near";

  owner.activity = 0;
  Frames(1);
  EXPECT_EQ(rs->PicturesHeld(), 0u);
  EXPECT_NE(s.texture->GLName(), 0u);
  EXPECT_EQ(BackBuffer(*rs), shown);
  s.owner = nullptr;
}

// Screen-fixed pictures parked outside the view (doors that have opened, a
// loading cover moved away) are drawn there, but no pixel of them shows: their
// pictures are not made for it, and one that was made goes once out of use.
// Back in view, they draw as they did.
TEST_F(PictureResidency, PicturesDrawnOnlyOutsideTheViewAreNotKept) {
  REQUIRE_GL(r);
  SpriteComponent& parked = Add("small.png", 300.0f, 300.0f);
  parked.modelView.m[10] = 0.0f;
  parked.modelView.m[3] = 2000.0f;  // right of the view
  Frames(3);
  EXPECT_FALSE(parked.texture->Resident());
  EXPECT_EQ(rs->PicturesHeld(), 0u);

  SpriteComponent& door = Add("big.png", 600.0f, 400.0f);
  door.modelView.m[10] = 0.0f;
  parked.modelView.m[3] = 0.0f;
  Frames(2);
  const std::vector<uint8_t> shown = BackBuffer(*rs);
  ASSERT_NE(parked.texture->GLName(), 0u);
  ASSERT_NE(door.texture->GLName(), 0u);
  // 0.6 pixels over the edge still shows a column; up to the edge, nothing.
  door.modelView.m[3] = -(kScreenW / 2.0f + 300.0f) + 0.6f;
  Frames(GLRenderSystem::kUnusedFrames + 2);
  EXPECT_NE(door.texture->GLName(), 0u);
  door.modelView.m[3] = -(kScreenW / 2.0f + 300.0f);  // its edge on the view's edge: no pixel
  parked.modelView.m[7] = 900.0f;  // above the view
  Frames(GLRenderSystem::kUnusedFrames + 2);
  EXPECT_EQ(door.texture->GLName(), 0u);
  EXPECT_NE(parked.texture->GLName(), 0u) << "small pictures stay";

  door.modelView.m[3] = 0.0f;
  parked.modelView.m[7] = 0.0f;
  Frames(1);
  EXPECT_EQ(BackBuffer(*rs), shown);
}

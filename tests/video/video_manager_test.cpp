#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/PathResolver.h"
#include "render/VideoManager.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TheoraTestEncoder.h"

namespace {

// Each test runs in its own process, so the manager starts fresh; decoding
// happens inside Update so every step is exact.
class VideoManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PathResolver::Instance().SetDataRoot(dir.Path());
    vm.Clear();  // entries of an earlier test in the same process point into the old player
    vm.theora = std::make_unique<VideoPlayer>(0);
    vm.createTexture = nullptr;
    vm.releaseTexture = nullptr;
    vm.createSprite = [this](const std::string& file, const Matrix4& model) {
      spriteFiles.push_back(file);
      models.push_back(model);
      return reinterpret_cast<SpriteComponent*>(static_cast<uintptr_t>(0x1000 + models.size()));
    };
  }

  // Frame i of the clip is filled with colours[i].
  void WriteClip(const std::string& name, int width, int height, const std::vector<std::vector<uint8_t>>& colours) {
    TheoraTestEncoder::Options options;
    options.width = width;
    options.height = height;
    std::vector<std::vector<uint8_t>> frames;
    for (const auto& c : colours) frames.push_back(TheoraTestEncoder::Solid(width, height, c[0], c[1], c[2]));
    ASSERT_TRUE(TheoraTestEncoder::WriteFile(dir.File(name), options, frames));
  }

  static void ExpectColour(const VideoEntry& e, std::vector<uint8_t> want) {
    ASSERT_FALSE(e.frameBuffer.empty());
    for (size_t i : {size_t{0}, e.frameBuffer.size() / 2, e.frameBuffer.size() - 4}) {
      EXPECT_NEAR(e.frameBuffer[i], want[0], 10);
      EXPECT_NEAR(e.frameBuffer[i + 1], want[1], 10);
      EXPECT_NEAR(e.frameBuffer[i + 2], want[2], 10);
      EXPECT_EQ(e.frameBuffer[i + 3], 255);
    }
  }

  TempDir dir;
  VideoManager& vm = VideoManager::Instance();
  std::vector<std::string> spriteFiles;
  std::vector<Matrix4> models;
};

TEST_F(VideoManagerTest, SpriteIsSizedByClipAndScaleAndBufferStaysClipSized) {
  WriteClip("Resources/Video/Big.ogv", 1280, 720, {{200, 30, 30}});
  const struct {
    Vector2D position, scale;
    float width, height;
  } cases[] = {{{0, 0}, {1, 1}, 1280, 720}, {{0, 0}, {0.5f, 0.5f}, 640, 360}, {{-30, 12.5f}, {2, 0.25f}, 2560, 180}};
  for (const auto& c : cases) {
    models.clear();
    // Either separator and any case reach the file.
    VideoEntry* e = vm.CreateVideo("resources\\video\\big.ogv", c.position, c.scale);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(models.size(), 1u);
    const Matrix4& m = models[0];
    EXPECT_FLOAT_EQ(m.At(0, 0), c.width);
    EXPECT_FLOAT_EQ(m.At(1, 1), c.height);
    EXPECT_FLOAT_EQ(m.At(0, 3), c.position.x);
    EXPECT_FLOAT_EQ(m.At(1, 3), c.position.y);
    EXPECT_FLOAT_EQ(m.At(2, 2), 0.0f);
    EXPECT_EQ(spriteFiles.back(), "resources\\video\\big.ogv");
    EXPECT_EQ(e->sprite, reinterpret_cast<SpriteComponent*>(static_cast<uintptr_t>(0x1001)));

    vm.Update(0.0f);
    vm.Update(0.0f);
    EXPECT_EQ(e->frameBuffer.size(), 1280u * 720 * 4);
    ExpectColour(*e, {200, 30, 30});
  }
}

TEST_F(VideoManagerTest, UpdateCopiesOneDueFrameAndKeepsItUntilTheNext) {
  WriteClip("m.ogv", 32, 16, {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}});
  VideoEntry* e = vm.CreateVideo("m.ogv", {0, 0}, {1, 1});
  ASSERT_NE(e->clip, nullptr);

  EXPECT_TRUE(e->frameBuffer.empty());
  vm.Update(0.01f);  // frame 0 is due from the start
  EXPECT_TRUE(e->textureDirty);
  ExpectColour(*e, {200, 30, 30});
  e->textureDirty = false;  // as the renderer's upload does

  vm.Update(0.01f);  // t = 0.01: frame 0 was copied already
  EXPECT_FALSE(e->textureDirty);
  vm.Update(0.01f);  // t = 0.02: frame 1 (0.0417 s) not due: picture unchanged
  EXPECT_FALSE(e->textureDirty);
  ExpectColour(*e, {200, 30, 30});

  vm.Update(0.03f);  // t = 0.05
  vm.Update(0.0f);
  EXPECT_TRUE(e->textureDirty);
  ExpectColour(*e, {30, 200, 30});

  for (int i = 0; i < 10; ++i) vm.Update(1.0f / 24);
  EXPECT_TRUE(e->clip->IsDone());
  ExpectColour(*e, {30, 30, 200});  // the last frame stays
}

TEST_F(VideoManagerTest, TextureMakerSeesTheEntryAndItsBufferIsFilled) {
  WriteClip("m.ogv", 32, 16, {{30, 200, 30}});
  std::vector<VideoEntry*> made;
  vm.createTexture = [&](VideoEntry& entry) {
    made.push_back(&entry);
    entry.frameBuffer.assign(static_cast<size_t>(entry.clip->Width()) * entry.clip->Height() * 4, 0);
  };
  VideoEntry* e = vm.CreateVideo("m.ogv", {0, 0}, {1, 1});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0], e);
  EXPECT_EQ(e->frameBuffer.size(), 32u * 16 * 4);
  vm.Update(0.0f);
  vm.Update(0.0f);
  ExpectColour(*e, {30, 200, 30});
}

TEST_F(VideoManagerTest, SameFileReplacesTheEntryAndClearForgetsAll) {
  WriteClip("m.ogv", 32, 16, {{30, 200, 30}});
  WriteClip("n.ogv", 32, 16, {{30, 200, 30}});
  VideoEntry* first = vm.CreateVideo("m.ogv", {0, 0}, {1, 1});
  VideoEntry* second = vm.CreateVideo("m.ogv", {5, 5}, {1, 1});
  vm.CreateVideo("n.ogv", {0, 0}, {1, 1});
  EXPECT_NE(first, second);
  ASSERT_EQ(vm.clips.size(), 2u);
  EXPECT_EQ(vm.clips.at("m.ogv").get(), second);
  EXPECT_EQ(models.size(), 3u);  // each call makes its own "Video" object

  vm.Clear();
  EXPECT_TRUE(vm.clips.empty());
  vm.Update(0.1f);
}

// A movie's clip holds its decoder and a queue of whole frames: an entry that
// is replaced or cleared lets it go (a worker may be decoding it meanwhile),
// and the renderer is told to let the entry's texture go.
TEST_F(VideoManagerTest, DroppedEntriesLetTheirClipsAndTexturesGo) {
  WriteClip("m.ogv", 64, 32, std::vector<std::vector<uint8_t>>(24, {30, 200, 30}));
  WriteClip("n.ogv", 64, 32, {{200, 30, 30}});
  for (int workers : {0, 1, 2}) {
    SCOPED_TRACE(workers);
    vm.theora = std::make_unique<VideoPlayer>(workers);
    std::vector<const VideoEntry*> released;
    vm.releaseTexture = [&released](VideoEntry& e) { released.push_back(&e); };
    vm.CreateVideo("m.ogv", {0, 0}, {1, 1});
    const VideoEntry* second = vm.CreateVideo("m.ogv", {0, 0}, {1, 1});
    const VideoEntry* third = vm.CreateVideo("n.ogv", {0, 0}, {1, 1});
    for (int i = 0; i < 3; ++i) vm.Update(0.05f);
    EXPECT_EQ(vm.theora->ClipCount(), 2u);
    vm.Clear();
    EXPECT_EQ(vm.theora->ClipCount(), 0u);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_NE(std::find(released.begin(), released.end(), second), released.end());
    EXPECT_NE(std::find(released.begin(), released.end(), third), released.end());
    vm.releaseTexture = nullptr;
  }
}

TEST_F(VideoManagerTest, MissingMovieGivesAnEntryWhoseClipIsDone) {
  VideoEntry* e = vm.CreateVideo("Resources/Video/InGameMovie.ogv", {0, 0}, {1, 1});
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->clip, nullptr);
  EXPECT_TRUE(e->clip->IsDone());
  EXPECT_FLOAT_EQ(models.at(0).At(0, 0), 0.0f);
  vm.Update(0.016f);
  EXPECT_TRUE(e->frameBuffer.empty());
}

TEST_F(VideoManagerTest, WithoutAPlayerUpdateTouchesNoClip) {
  WriteClip("m.ogv", 32, 16, {{30, 200, 30}});
  vm.CreateVideo("m.ogv", {0, 0}, {1, 1});
  vm.theora.reset();  // the entry's clip is gone with it
  vm.Update(0.1f);
  vm.Clear();
  VideoEntry* e = vm.CreateVideo("m.ogv", {0, 0}, {1, 1});
  EXPECT_EQ(e->clip, nullptr);
  vm.Update(0.1f);
  EXPECT_TRUE(e->frameBuffer.empty());
}

}  // namespace

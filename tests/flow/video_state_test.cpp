#include "flow/VideoState.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

#include "platform/VideoClip.h"
#include "platform/VirtualKeys.h"
#include "render/VideoEntry.h"
#include "tests/flow/FlowTestWorld.h"
#include "tests/support/TheoraTestEncoder.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kMovie = "Resources/Video/InGameMovie.ogv";

class VideoStateTest : public FlowTestWorld {
 protected:
  // `count` frames at 24 per second, frame i a grey of level 20 * i.
  void WriteMovie(int count) {
    TheoraTestEncoder::Options options;
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < count; ++i) {
      const auto grey = static_cast<uint8_t>(20 * i);
      pictures.push_back(TheoraTestEncoder::Solid(options.width, options.height, grey, grey, grey));
    }
    ASSERT_TRUE(TheoraTestEncoder::WriteFile(data.File(kMovie), options, pictures));
  }
  static VideoState* Video() { return dynamic_cast<VideoState*>(StateManager::Instance().mainState); }
};

// The movie keeps to the game's clock: a worker that lags behind the decoding
// changes neither the frames shown nor the update that opens the menu.
TEST_F(VideoStateTest, PlaysEveryFrameWithItsSoundThenOpensTheMenu) {
  WriteMovie(12);
  const std::function<void()> holdBack = [] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
  for (int workers : {0, 1}) {
    SCOPED_TRACE(workers ? "a held-back worker" : "decoded in the update");
    VideoManager::Instance().theora = std::make_unique<VideoPlayer>(workers, workers ? holdBack : nullptr);
    frames = 0;
    Start("VideoState");
    VideoState* state = Video();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->video, nullptr);
    ASSERT_NE(state->video->clip, nullptr);
    EXPECT_EQ(state->video->clip->Width(), 32);
    EXPECT_EQ(SpriteRegistry::Instance().LayerCount(), 1u);
    EXPECT_EQ(Traced("music").back(), "music Resources/Video/InGameAudio.ogg 0.5");

    std::vector<int> shownAt;  // the update at which each new frame reached the buffer
    std::vector<int> greys;    // and its grey level
    while (Video() && frames < 120) {
      Frame(kDt);
      VideoEntry* entry = Video() ? Video()->video : nullptr;
      if (entry && entry->textureDirty) {
        shownAt.push_back(frames);
        greys.push_back(entry->frameBuffer[0]);
        entry->textureDirty = false;
      }
    }
    ASSERT_EQ(greys.size(), 12u);
    for (size_t i = 0; i < greys.size(); ++i) {
      EXPECT_NEAR(greys[i], 20 * static_cast<int>(i), 12) << "frame " << i;
      // Frame i is due at i/24 s; update u copies the frame due at (u - 1)/60 s.
      EXPECT_EQ(shownAt[i], static_cast<int>(std::ceil(i * 60 / 24.0)) + 1) << "frame " << i;
    }
    // Half a second of movie at 60 updates a second: update 30 sees it done.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(Main(), "MainMenuState");
    EXPECT_TRUE(VideoManager::Instance().clips.empty());
    EXPECT_EQ(ErrorText().find("InGameMovie"), std::string::npos);
  }
}

// Held from the first update on: the first tenth of a second is protected,
// then the key ends the movie in the same update, no fresh press needed.
TEST_F(VideoStateTest, KeyOrButtonHeldAfterATenthOfASecondEndsTheMovie) {
  WriteMovie(48);
  for (int key : {static_cast<int>('A'), VK::LBUTTON, VK::RBUTTON, VK::ESCAPE}) {
    SCOPED_TRACE(key);
    frames = 0;
    Start("VideoState");
    Press(key);
    InputManager::Instance().IsKeyTriggered(key);  // a latch taken elsewhere changes nothing
    while (Video() && frames < 60) Frame(kDt);
    // Updates 1 to 7 count the clock up to 7/60 s; update 8 sees it past 0.1 s.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(Main(), "MainMenuState");
    Release(key);
  }
}

TEST_F(VideoStateTest, MissingOrUndecodableMovieIsReportedAndTheMenuFollows) {
  for (const char* content : {"", "OggS but nothing a decoder would take"}) {
    SCOPED_TRACE(content);
    frames = 0;
    std::filesystem::remove(data.File(kMovie));
    if (*content) data.Write(kMovie, content);
    Start("VideoState");
    EXPECT_NE(ErrorText().find("InGameMovie.ogv"), std::string::npos);
    Frame(kDt);
    EXPECT_EQ(Main(), "MainMenuState");
  }
}

}  // namespace

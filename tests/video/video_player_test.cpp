/*
 * Encodes small Theora clips into a temporary folder, plays them through VideoPlayer and compares
 * what comes out with what went in. Playback is a cycle: NextFrame offers the frame due at the
 * clip's time, PopFrame takes it, and Update moves the clock on. Time is passed in by the tests,
 * never read from a real clock, so each expected index can be worked out beforehand. Most cases
 * use zero workers; the threaded ones check that speed and shutdown order change nothing. The last
 * two feed in unplayable and damaged files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Logger.h"
#include "platform/PathResolver.h"
#include "platform/SystemDialogs.h"
#include "platform/VideoPlayer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TheoraTestEncoder.h"

namespace {

// Kept as int for comparing and narrowed to uint8_t only where a picture is built.
struct Rgb {
  int r, g, b;
};

// Distinct, well-saturated colours survive 4:2:0 and compression recognisably.
Rgb FrameColour(int i) {
  static const Rgb table[] = {{200, 30, 30},  {30, 200, 30},  {30, 30, 200},  {220, 220, 40},
                              {40, 220, 220}, {220, 40, 220}, {128, 128, 128}, {250, 250, 250},
                              {20, 20, 20},   {180, 100, 40}, {60, 140, 200}, {100, 60, 160}};
  // Repeats after twelve frames: frame 12 looks like frame 0, so longer clips need an index check
  // as well. A negative index is not allowed.
  return table[i % 12];
}

// Any two table colours are at least 68 apart in some channel, so this allowance for lossy coding
// cannot confuse them.
constexpr int kTolerance = 10;

// Reads tightly packed rows of four bytes a pixel, top row first: in a 32 pixel wide frame, 31,15
// starts at byte (15 * 32 + 31) * 4 = 2044. Coordinates are not checked, so callers must stay
// inside the picture. Alpha is compared exactly because it is not part of the coded video.
void ExpectPixel(const VideoFrame& f, int x, int y, Rgb want, const std::string& what) {
  const uint8_t* p = f.Buffer() + (static_cast<size_t>(y) * f.Width() + x) * 4;
  EXPECT_NEAR(p[0], want.r, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(p[1], want.g, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(p[2], want.b, kTolerance) << what << " at " << x << "," << y;
  EXPECT_EQ(p[3], 255) << what;
}

// Collects log lines for as long as it lives. The hook holds a pointer to this object, so the
// destructor has to remove it; otherwise a later log line would be written into a dead vector. The
// toDebugger switch stays on afterwards.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    Logger::Instance().toDebugger = true;
    SetDebugOutputCapture([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() { SetDebugOutputCapture(nullptr); }
};

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { PathResolver::Instance().SetDataRoot(dir.Path()); }

  // A clip whose frame i is filled with FrameColour(i).
  std::string WriteClip(const std::string& name, int frames, TheoraTestEncoder::Options options = {}) {
    // Zero frames is a valid request and leaves a file with headers only, which the damage test
    // uses to find where they end.
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < frames; ++i) {
      const Rgb c = FrameColour(i);
      pictures.push_back(TheoraTestEncoder::Solid(options.width, options.height, static_cast<uint8_t>(c.r),
                                                  static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)));
    }
    // EXPECT rather than ASSERT, since the fatal form returns without a value and cannot be used
    // in a function returning a string.
    EXPECT_TRUE(TheoraTestEncoder::WriteFile(dir.File(name), options, pictures));
    return name;
  }

  // Plays a clip in steps of one frame time; returns copies of the frames in
  // the order they came.
  static std::vector<VideoFrame> PlayByFrames(VideoPlayer& player, VideoClip* clip, double frameTime) {
    std::vector<VideoFrame> got;
    player.Update(0.0);
    // The cap keeps a clip that never finishes from hanging the test; the longest clip played here
    // has 20 frames.
    for (int step = 0; step < 100 && !clip->IsDone(); ++step) {
      if (const VideoFrame* frame = clip->NextFrame()) {
        // Copied before the pop, so the result does not depend on how long the clip keeps its own
        // frame.
        got.push_back(*frame);
        clip->PopFrame();
      }
      player.Update(frameTime);
    }
    return got;
  }

  // Outlives the players, which are locals of the test bodies, so their files stay in place while
  // they decode.
  TempDir dir;
};

TEST_F(VideoPlayerTest, DecodesEveryFrameWithItsSizeColourAndTime) {
  VideoPlayer player(0);
  VideoClip* clip = player.CreateClip(WriteClip("movie.ogv", 12));
  ASSERT_EQ(clip->Width(), 32);
  ASSERT_EQ(clip->Height(), 16);
  EXPECT_FALSE(clip->IsDone());

  const std::vector<VideoFrame> frames = PlayByFrames(player, clip, 1.0 / 24);
  ASSERT_EQ(frames.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const VideoFrame& f = frames[i];
    EXPECT_EQ(f.Index(), i);
    // Frame 6, for example, must carry the time 6 / 24 = 0.25 s.
    EXPECT_NEAR(f.Time(), i / 24.0, 1e-9);
    ASSERT_EQ(f.Width(), 32);
    ASSERT_EQ(f.Height(), 16);
    ASSERT_EQ(f.pixels.size(), 32u * 16 * 4);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {16, 8}, {0, 15}, {31, 15}})
      ExpectPixel(f, x, y, FrameColour(i), "frame " + std::to_string(i));
  }
  EXPECT_TRUE(clip->IsDone());
  EXPECT_EQ(clip->NextFrame(), nullptr);
}

// Four quadrants of different colours: the picture must come out upright and
// cut from the right place of the coded frame, for every chroma layout.
TEST_F(VideoPlayerTest, PixelFormatsAndPictureOffset) {
  // Theora codes whole 16 pixel blocks, so a 26x12 picture at offset 4,2 lies inside a frame of at
  // least 32x16 and has to be cut out. The odd offsets are used only where chroma has full
  // resolution in that direction, except 3 with 4:2:2, where the cut falls in the middle of a
  // chroma sample.
  const struct {
    th_pixel_fmt format;
    int width, height, x, y;
  } cases[] = {
      {TH_PF_420, 32, 16, 0, 0}, {TH_PF_420, 26, 12, 4, 2}, {TH_PF_422, 26, 12, 3, 2},
      {TH_PF_444, 26, 12, 3, 1}, {TH_PF_444, 40, 20, 0, 0},
  };
  // Order is top left, top right, bottom left, bottom right, matching the index built below: x =
  // 20, y = 9 in a 26x12 picture gives 2 + 1 = 3.
  const Rgb quads[4] = {{220, 40, 40}, {40, 220, 40}, {40, 40, 220}, {230, 230, 60}};
  for (const auto& c : cases) {
    const std::string what = "format " + std::to_string(c.format) + " " + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + "+" + std::to_string(c.x) + "+" + std::to_string(c.y);
    TheoraTestEncoder::Options options;
    options.width = c.width;
    options.height = c.height;
    options.pictureX = c.x;
    options.pictureY = c.y;
    options.pixelFormat = c.format;
    std::vector<uint8_t> picture(static_cast<size_t>(c.width) * c.height * 4);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const Rgb q = quads[(y < c.height / 2 ? 0 : 2) + (x < c.width / 2 ? 0 : 1)];
        uint8_t* p = &picture[(static_cast<size_t>(y) * c.width + x) * 4];
        p[0] = static_cast<uint8_t>(q.r);
        p[1] = static_cast<uint8_t>(q.g);
        p[2] = static_cast<uint8_t>(q.b);
        p[3] = 255;
      }
    }
    const std::string name = what + ".ogv";
    ASSERT_TRUE(TheoraTestEncoder::WriteFile(dir.File(name), options, {picture})) << what;

    VideoPlayer player(0);
    VideoClip* clip = player.CreateClip(name);
    ASSERT_EQ(clip->Width(), c.width) << what;
    ASSERT_EQ(clip->Height(), c.height) << what;
    player.Update(0.0);
    const VideoFrame* f = clip->NextFrame();
    ASSERT_NE(f, nullptr) << what;
    const int w = c.width, h = c.height;
    ExpectPixel(*f, 0, 0, quads[0], what);
    // The inner samples stay a pixel clear of the seams, where subsampled chroma mixes
    // neighbouring colours. With a width of 26 they are at 11 and 14, the seam lying between 12
    // and 13.
    ExpectPixel(*f, w / 2 - 2, h / 2 - 2, quads[0], what);
    ExpectPixel(*f, w - 1, 0, quads[1], what);
    ExpectPixel(*f, w / 2 + 1, h / 2 - 2, quads[1], what);
    ExpectPixel(*f, 0, h - 1, quads[2], what);
    ExpectPixel(*f, w / 2 - 2, h / 2 + 1, quads[2], what);
    ExpectPixel(*f, w - 1, h - 1, quads[3], what);
    ExpectPixel(*f, w / 2 + 1, h / 2 + 1, quads[3], what);
  }
}

TEST_F(VideoPlayerTest, FramesComeOnlyWhenDueAndLateOnesAreSkipped) {
  VideoPlayer player(0);
  VideoClip* clip = player.CreateClip(WriteClip("movie.ogv", 24));
  const VideoFrame* f = clip->NextFrame();  // due at once, before the first update
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Index(), 0);
  clip->PopFrame();
  // No time passes here, so with frame 0 taken there is nothing to show until 1/24 s.
  player.Update(0.0);
  EXPECT_EQ(clip->NextFrame(), nullptr);
  EXPECT_LE(clip->QueuedFrames(), VideoPlayer::kQueueCapacity);

  player.Update(1.0 / 48);  // half way to frame 1
  EXPECT_EQ(clip->NextFrame(), nullptr);
  clip->PopFrame();  // nothing due: must not eat frame 1
  player.Update(1.0 / 48);
  f = clip->NextFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Index(), 1);

  // Jumping ahead shows the frame for the new time, not the backlog.
  VideoClip* other = player.CreateClip(WriteClip("other.ogv", 24));
  player.Update(0.0);
  // 0.5 s * 24 fps = frame 12; frames 0 to 11 are dropped unseen.
  player.Update(0.5);
  f = other->NextFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Index(), 12);
  ExpectPixel(*f, 10, 10, FrameColour(12), "frame 12");
  other->PopFrame();
  player.Update(1.0 / 24);
  f = other->NextFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Index(), 13);
}

TEST_F(VideoPlayerTest, DoneOnlyAfterTheLastFrameHasShownForItsTime) {
  VideoPlayer player(0);
  VideoClip* clip = player.CreateClip(WriteClip("movie.ogv", 12));
  player.Update(0.0);
  // Eleven steps bring the clock to 11 / 24 s, the moment the last frame falls due.
  for (int i = 0; i < 11; ++i) player.Update(1.0 / 24);
  const VideoFrame* last = clip->NextFrame();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Index(), 11);
  clip->PopFrame();
  EXPECT_FALSE(clip->IsDone());  // frame 11 shows until 0.5 s
  player.Update(1.0 / 48);
  EXPECT_FALSE(clip->IsDone());
  // The two half steps complete 12 / 24 = 0.5 s, when the last frame's own time is up.
  player.Update(1.0 / 48);
  EXPECT_TRUE(clip->IsDone());

  // Far past the end: done, with nothing left to show.
  VideoClip* skipped = player.CreateClip(WriteClip("skipped.ogv", 12));
  player.Update(5.0);
  EXPECT_EQ(skipped->NextFrame(), nullptr);
  EXPECT_TRUE(skipped->IsDone());
}

// Played on the game's clock: whatever the worker's speed, each step shows the
// frame due at its time (skipping the ones a long step jumps over) and the clip
// is done at the step where its last frame's time is up.
TEST_F(VideoPlayerTest, TheFrameDueIsShownAndTheEndComesOnTimeHoweverSlowTheWorker) {
  // Steps take almost no real time, so even 3 ms before a decode leaves the worker behind the
  // game's clock.
  const std::function<void()> holdBack = [] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
  const struct {
    int fps, frames;
    // Seconds per Update. At 1/60 a 24 fps frame lasts two or three steps; at 0.1 each step covers
    // 2.4 frames, so some must be skipped.
    double step;
  } movies[] = {{24, 12, 1.0 / 60}, {30, 20, 1.0 / 60}, {24, 24, 0.1}};
  const struct {
    const char* name;
    int workers;
    std::function<void()> beforeDecode;
  } players[] = {{"zero threads", 0, nullptr},
                 {"one worker", 1, nullptr},
                 {"a held-back worker", 1, holdBack},
                 {"three held-back workers", 3, holdBack}};
  for (const auto& m : movies) {
    TheoraTestEncoder::Options options;
    options.fpsNumerator = m.fps;
    const std::string name =
        WriteClip(std::to_string(m.fps) + "fps-" + std::to_string(m.frames) + ".ogv", m.frames, options);
    // The first step at or past the end: 12 / 24 * 60 = 30, 20 / 30 * 60 = 40 and 24 / 24 / 0.1 =
    // 10. The small subtraction stops a rounding error from raising these by one.
    const int endStep = static_cast<int>(std::ceil(m.frames / static_cast<double>(m.fps) / m.step - 1e-6));
    for (const auto& p : players) {
      const std::string what = name + ", " + p.name;
      VideoPlayer player(p.workers, p.beforeDecode);
      VideoClip* clip = player.CreateClip(name);
      // No frame has index -1, so step 0 expects frame 0 before any Update.
      int64_t shown = -1;
      int step = 0;
      // Two spare steps let a late end show up as a failed count instead of an endless loop.
      for (; step <= endStep + 2 && !clip->IsDone(); ++step) {
        // With step 0.1 at 24 fps, step 1 gives floor(2.4) = 2 and step 5 gives 12. The added 1e-6
        // catches products that land just below a whole number, and the minimum holds the last
        // frame until the end.
        const auto due =
            std::min<int64_t>(static_cast<int64_t>(std::floor(step * m.step * m.fps + 1e-6)), m.frames - 1);
        const VideoFrame* f = clip->NextFrame();
        if (due == shown) {
          EXPECT_EQ(f, nullptr) << what << ", step " << step;
        } else {
          ASSERT_NE(f, nullptr) << what << ", step " << step;
          EXPECT_EQ(f->Index(), due) << what << ", step " << step;
          ExpectPixel(*f, 5, 5, FrameColour(static_cast<int>(due)), what);
          clip->PopFrame();
          shown = due;
        }
        player.Update(m.step);
      }
      // Equals the number of updates made before the clip reported done, so both an early and a
      // late end fail.
      EXPECT_EQ(step, endStep) << what;
    }
  }
}

TEST_F(VideoPlayerTest, WorkerThreadGivesTheSameFramesAsZeroThreadMode) {
  WriteClip("a.ogv", 12);
  TheoraTestEncoder::Options wide;
  wide.width = 48;
  wide.height = 32;
  wide.fpsNumerator = 30;
  WriteClip("b.ogv", 20, wide);

  VideoPlayer sync(0);
  VideoPlayer threaded(1);
  for (const auto& [name, frameTime] : {std::pair<std::string, double>{"a.ogv", 1.0 / 24}, {"b.ogv", 1.0 / 30}}) {
    const std::vector<VideoFrame> want = PlayByFrames(sync, sync.CreateClip(name), frameTime);
    // PlayByFrames never waits in real time, so matching lists mean that a due frame is waited
    // for, not dropped, when the worker lags.
    const std::vector<VideoFrame> got = PlayByFrames(threaded, threaded.CreateClip(name), frameTime);
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].Index(), want[i].Index()) << name;
      EXPECT_EQ(got[i].Time(), want[i].Time()) << name;
      // Compared inside EXPECT_TRUE so that a mismatch prints a short message and not two whole
      // pixel buffers.
      EXPECT_TRUE(got[i].pixels == want[i].pixels) << name << " frame " << i;
    }
  }
}

TEST_F(VideoPlayerTest, ShutsDownCleanlyWhileClipsAreStillDecoding) {
  WriteClip("a.ogv", 24);
  for (int workers : {1, 3}) {
    VideoPlayer player(workers);
    VideoClip* a = player.CreateClip("a.ogv");
    VideoClip* b = player.CreateClip("a.ogv");
    player.Update(0.0);
    // At 0.3 s the clips are near frame 7 of 24, so plenty is left to decode when the player is
    // destroyed. Nothing is asserted: a hang or crash is the failure.
    player.Update(0.3);
    (void)a->NextFrame();
    (void)b->IsDone();
  }  // the destructor joins with frames still queued and more to decode
}

// Whatever is wrong with the file: one clear error line naming it, and a clip
// that is done at once and never yields a frame.
TEST_F(VideoPlayerTest, UnplayableFilesAreReportedOnceAndDone) {
  WriteClip("good.ogv", 6);
  std::ifstream in(dir.File("good.ogv"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Makes sure that the 120 byte prefix taken below really is a cut.
  ASSERT_GT(good.size(), 200u);

  std::string garbage(5000, '\0');
  // A fixed seed gives the same garbage on each run with the same C library.
  std::srand(7);
  for (char& ch : garbage) ch = static_cast<char>(std::rand() & 0xff);
  // A well-formed Ogg page of a stream that is not Theora.
  std::string otherStream;
  {
    ogg_stream_state os;
    ogg_stream_init(&os, 99);
    unsigned char body[30] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    // The 1 marks the packet as the beginning of the stream, so the page looks like a proper first
    // page.
    ogg_packet packet{body, sizeof body, 1, 0, 0, 0};
    ogg_stream_packetin(&os, &packet);
    ogg_page page;
    // Flushing forces out a page even for these 30 bytes; the usual page call would hold them back
    // for more data. The bytes are appended at once because the page only points into the stream's
    // memory.
    while (ogg_stream_flush(&os, &page)) {
      otherStream.append(reinterpret_cast<char*>(page.header), page.header_len);
      otherStream.append(reinterpret_cast<char*>(page.body), page.body_len);
    }
    ogg_stream_clear(&os);
  }
  dir.Write("empty.ogv", "");
  dir.Write("garbage.ogv", garbage);
  dir.Write("vorbis.ogv", otherStream);
  dir.Write("cut.ogv", good.substr(0, 120));
  // A movie behind megabytes of junk is not searched for on the game thread.
  dir.Write("buried.ogv", std::string(5 << 20, 'x') + good);
  std::filesystem::create_directories(dir.File("folder.ogv"));

  const std::string cases[] = {"missing.ogv", "empty.ogv", "garbage.ogv", "vorbis.ogv", "cut.ogv", "folder.ogv", "buried.ogv"};
  for (int workers : {0, 1}) {
    VideoPlayer player(workers);
    for (const std::string& name : cases) {
      // Made anew for each file and before CreateClip, so the count below covers that file alone,
      // from opening through both updates.
      LogCapture log;
      VideoClip* clip = player.CreateClip(name);
      player.Update(0.0);
      player.Update(0.1);
      ASSERT_NE(clip, nullptr) << name;
      EXPECT_TRUE(clip->IsDone()) << name;
      EXPECT_EQ(clip->NextFrame(), nullptr) << name;
      EXPECT_EQ(clip->Width(), 0) << name;
      EXPECT_EQ(clip->Height(), 0) << name;
      ASSERT_EQ(log.lines.size(), 1u) << name;
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(log.lines[0].rfind("[ERROR]", 0), 0u) << log.lines[0];
      EXPECT_NE(log.lines[0].find(name), std::string::npos) << log.lines[0];
    }
  }
}

TEST_F(VideoPlayerTest, DamagedFrameDataEndsThePlaybackWithoutACrash) {
  WriteClip("good.ogv", 12);
  WriteClip("headers.ogv", 0);
  std::ifstream in(dir.File("good.ogv"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both files are written with the same options, so the length of the empty one tells where the
  // frame data begins in the other.
  const size_t headers = std::filesystem::file_size(dir.File("headers.ogv"));
  // Scrambling starts 30 bytes past the headers and changes every seventh byte; with more than 40
  // bytes left, at least two are altered.
  ASSERT_LT(headers + 40, bytes.size());
  // Scramble the frame pages only.
  for (size_t i = headers + 30; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  dir.Write("damaged.ogv", bytes);

  VideoPlayer player(0);
  VideoClip* clip = player.CreateClip("damaged.ogv");
  // The headers were left intact, so the clip still opens with its proper size.
  EXPECT_EQ(clip->Width(), 32);
  const std::vector<VideoFrame> frames = PlayByFrames(player, clip, 1.0 / 24);
  // How many frames survive is left open, even none; those that do must come in rising order
  // without repeats.
  EXPECT_LE(frames.size(), 12u);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i].Index(), frames[i - 1].Index());
  EXPECT_TRUE(clip->IsDone());
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "render/Texture.h"
#include "render/TextureDecoder.h"

namespace {

// A picture with detail at every scale, as PNG bytes, and its pixels.
struct Png {
  std::vector<uint8_t> pixels;
  TextureDecoder::Bytes bytes;
};

Png Noise(int w, int h, uint32_t seed) {
  Png png;
  png.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (uint8_t& p : png.pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>(seed >> 24);
  }
  auto file = std::make_shared<std::vector<uint8_t>>();
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(out);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      file.get(), w, h, 4, png.pixels.data(), w * 4);
  png.bytes = file;
  return png;
}

std::vector<uint8_t> Halved(std::vector<uint8_t> pixels, int w, int h, int levels) {
  for (int l = 0; l < levels; ++l) Texture::Halve(pixels, w, h);
  return pixels;
}

// The process's resident memory and its high-water mark, in bytes.
size_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return static_cast<size_t>(std::strtoull(line.c_str() + std::strlen(key), nullptr, 10)) << 10;
  }
  return 0;
}

// Starts the high-water mark again from what is resident now.
bool ResetHighWater() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

}  // namespace

// Many pictures on few workers, as a level's lookups and its first frames ask
// for them: decodes from read bytes, urgent ones, shrinks of decodes under
// way, and jobs called off before they start. Every picture that is not
// called off arrives whole, at its level; the decoder then goes away with
// jobs still queued (their futures report a broken promise, no worker hangs).
TEST(TextureDecoder, MixedJobsFromManyPicturesArriveWholeAtTheirLevels) {
  struct Case {
    int w, h, level, shrinkBy;
    bool urgent, cancel;
  };
  const Case cases[] = {
      {64, 48, 0, 0, false, false}, {65, 33, 1, 0, false, false}, {96, 96, 0, 2, false, false},
      {31, 70, 0, 1, true, false},  {80, 40, 2, 0, true, false},  {50, 50, 0, 0, false, true},
      {128, 9, 0, 3, false, false}, {40, 44, 1, 1, false, false}, {70, 70, 0, 0, false, true},
  };
  TextureDecoder decoder(3);
  for (int round = 0; round < 8; ++round) {
    std::vector<std::future<TextureDecoder::Result>> results;
    std::vector<TextureDecoder::State> states;
    std::vector<Png> pngs;
    for (const Case& c : cases) {
      pngs.push_back(Noise(c.w, c.h, static_cast<uint32_t>(round * 100 + c.w)));
      states.push_back(TextureDecoder::NewState());
      results.push_back(decoder.Decode("n.png", pngs.back().bytes, c.level, states.back(), c.urgent,
                                       static_cast<size_t>(c.w * c.h * 4)));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      if (c.cancel) {
        if (TextureDecoder::Cancel(states[i])) {
          EXPECT_FALSE(results[i].get().ok) << i;
        }
        continue;
      }
      if (c.shrinkBy > 0) {
        // Shrinking is asked for once the decode has started, as the renderer does.
        while (states[i]->load() == TextureDecoder::kQueued) std::this_thread::yield();
        results[i] = decoder.Shrink(std::move(results[i]), c.shrinkBy);
      }
      TextureDecoder::Result r = results[i].get();
      ASSERT_TRUE(r.ok) << i << ": " << r.reason;
      const int levels = c.level + c.shrinkBy;
      EXPECT_EQ(r.width, Texture::LevelSide(c.w, levels)) << i;
      EXPECT_EQ(r.height, Texture::LevelSide(c.h, levels)) << i;
      EXPECT_TRUE(r.pixels == Halved(pngs[i].pixels, c.w, c.h, levels)) << i;
    }
  }
  // Left queued on purpose: the destructor must not wait for them forever.
  const Png big = Noise(300, 300, 7);
  std::vector<std::future<TextureDecoder::Result>> left;
  for (int i = 0; i < 20; ++i) left.push_back(decoder.Decode("n.png", big.bytes, 0, {}, false, 300 * 300 * 4));
}

// A job called off while queued is never decoded, and calling off one that
// has started changes nothing: it arrives as asked.
TEST(TextureDecoder, CallingOffWorksOnlyBeforeAJobStarts) {
  const Png png = Noise(40, 30, 3);
  TextureDecoder inline0(0);  // no workers: every job runs as it is asked for
  TextureDecoder::State started = TextureDecoder::NewState();
  std::future<TextureDecoder::Result> done = inline0.Decode("n.png", png.bytes, 0, started);
  EXPECT_FALSE(TextureDecoder::Cancel(started));
  EXPECT_TRUE(done.get().ok);

  TextureDecoder::State off = TextureDecoder::NewState();
  EXPECT_TRUE(TextureDecoder::Cancel(off));
  EXPECT_TRUE(TextureDecoder::Cancel(off));  // still off
  TextureDecoder::Result r = inline0.Decode("n.png", png.bytes, 0, off).get();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.pixels.empty());
}

// The shipped pictures decode to the pixels the files store (the same as a
// whole-file decoder gives), and a picture is held once while it decodes: the
// largest, the pause scroll (51 MiB), raises the high-water mark by little
// more than itself, where decoding into a buffer of the decoder's own and
// copying it out held it twice.
TEST(TextureDecoder, ShippedPicturesDecodeAsStoredHoldingThePictureOnce) {
  const std::string folder = std::string(KIRIBANE_SOURCE_DIR) + "/game/Resources/Textures/";
  for (const char* name : {"UI/PanelScroll.png", "Boss/TentacleAIdleE1.png", "UI/HudFrame.png", "UI/White.png"}) {
    SCOPED_TRACE(name);
    std::ifstream file(folder + name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    int w = 0, h = 0, channels = 0;
    stbi_uc* whole = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    ASSERT_NE(whole, nullptr);
    const std::vector<uint8_t> expected(whole, whole + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(whole);

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    std::string reason;
    const bool measured = ResetHighWater();
    const size_t before = StatusBytes("VmRSS:");
    ASSERT_TRUE(Texture::DecodeMemory(name, bytes, pixels, width, height, reason)) << reason;
    const size_t rise = StatusBytes("VmHWM:") - before;
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_TRUE(pixels == expected);
    if (measured && expected.size() >= (16u << 20)) {
      EXPECT_LT(static_cast<double>(rise), 1.25 * static_cast<double>(expected.size()))
          << "decoding held " << (rise >> 20) << " MiB for a " << (expected.size() >> 20) << " MiB picture";
    }
  }
}

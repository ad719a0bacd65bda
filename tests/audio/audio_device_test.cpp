/*
 * Runs AudioManager outside headless mode, once with SDL's disk driver and once with a driver name
 * that SDL cannot start. The driver is chosen through environment variables, so these must be set
 * before the first Instance call builds the service. Each test ends with Release, so that the next
 * one builds its own. The first reads the captured mix back as floats, the second checks that
 * playback time still follows Update.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/AudioManager.h"
#include "platform/AudioMixer.h"
#include "platform/PathResolver.h"
#include "platform/PlatformWindow.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/support/TestPaths.h"

namespace {

// Real output through SDL's disk driver: the audio thread mixes into a file.
TEST(AudioDeviceTest, MixesRealSamplesOnTheAudioThread) {
  TempDir dir;
  const std::string capture = dir.File("capture.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  unsetenv("KIRIBANE_HEADLESS");
  SetPlatformHeadless(false);
  PathResolver::Instance().SetDataRoot(dir.Path());
  ASSERT_TRUE(WriteToneWav(dir.File("Resources/Audio/Hit.wav"), 22050, 22050, 0.5f));
  ASSERT_TRUE(WriteToneOgg(dir.File("Resources/Audio/Music.ogg"), 44100, 44100, 0.3f));

  AudioManager& audio = AudioManager::Instance();
  ASSERT_FALSE(audio.system->IsSilent());
  audio.PlayMusic("Resources/Audio/Music.ogg", 0.5f);
  audio.PlaySound("Resources/Audio/Hit.wav", 1.0f);
  // The main thread keeps calling in while the device thread mixes; Update's
  // dt is tiny, so the position can only come from the device.
  unsigned ms = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Runs at least 20 passes and until the music reaches 250 ms; the five-second deadline keeps a
  // stalled device from hanging the test.
  for (int i = 0; (i < 20 || ms < 250) && std::chrono::steady_clock::now() < deadline; ++i) {
    audio.Update(0.001f);
    // An even number of toggles per pass leaves the effects unmuted.
    audio.ToggleSfxMute();
    audio.ToggleSfxMute();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    audio.musicChannel.GetPosition(&ms);
  }
  EXPECT_GE(ms, 250u);
  AudioManager::Release();

  std::ifstream in(capture, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 4096u * sizeof(float));
  const auto* samples = reinterpret_cast<const float*>(bytes.data());
  const size_t count = bytes.size() / sizeof(float);
  size_t nonZero = 0;
  float peak = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    if (samples[i] != 0.0f) ++nonZero;
    peak = std::max(peak, std::abs(samples[i]));
  }
  EXPECT_GT(nonZero, count / 4);
  // The effect peaks at 0.5 and the music at 0.3 * 0.5 = 0.15, so a peak above 0.3 needs the
  // effect in the mix; even together, 0.65 stays below full scale.
  EXPECT_GT(peak, 0.3f);
  EXPECT_LE(peak, 1.0f);
}

// A driver that cannot start leaves the mixer silent; the game goes on.
TEST(AudioDeviceTest, NoDeviceRunsSilently) {
  TempDir dir;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SetPlatformHeadless(false);
  PathResolver::Instance().SetDataRoot(dir.Path());
  ASSERT_TRUE(WriteToneOgg(dir.File("Music.ogg"), 44100, 44100, 0.3f));
  AudioManager& audio = AudioManager::Instance();
  EXPECT_TRUE(audio.system->IsSilent());
  audio.PlayMusic("Music.ogg", 0.5f);
  audio.Update(0.5f);
  unsigned ms = 0;
  EXPECT_EQ(audio.musicChannel.GetPosition(&ms), AUDIO_OK);
  EXPECT_NEAR(ms, 500u, 1u);
  AudioManager::Release();
}

}  // namespace

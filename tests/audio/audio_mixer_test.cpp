/*
 * Checks AudioMixer below the manager, in headless mode with no device: tests start voices, pull
 * stereo blocks through Mix and compare the samples with known values, or move time with Update.
 * The fixture creates a 32-voice mixer for each test and releases it afterwards. An AudioChannel
 * is a handle to one play, not to a voice, so it turns invalid once that play is over and its
 * voice reused, or its sound released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/AudioChannelGroup.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSound.h"
#include "platform/PathResolver.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/support/TestPaths.h"

namespace {

// A mixer without a device (the tests run headless), on a fresh data folder.
class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PathResolver::Instance().SetDataRoot(dir.Path());
    ASSERT_EQ(AudioMixer::Create(&mixer), AUDIO_OK);
    ASSERT_EQ(mixer->Init(32), AUDIO_OK);
    // The tests call Mix themselves, so no device may be pulling samples and moving the voices in
    // between.
    ASSERT_TRUE(mixer->IsSilent());
  }
  void TearDown() override { mixer->Release(); }

  AudioSound* Load(const std::string& name, unsigned mode = AUDIO_DEFAULT, bool stream = false) {
    AudioSound* sound = nullptr;
    const AudioResult r = stream ? mixer->CreateStream(name, mode, &sound) : mixer->CreateSound(name, mode, &sound);
    EXPECT_EQ(r, AUDIO_OK) << name;
    return sound;
  }
  AudioChannel Play(AudioSound* sound, float volume = 1.0f) {
    AudioChannel channel;
    EXPECT_EQ(mixer->PlaySound(AUDIO_CHANNEL_FREE, sound, false, &channel), AUDIO_OK);
    EXPECT_EQ(channel.SetVolume(volume), AUDIO_OK);
    return channel;
  }
  std::vector<float> Mix(int frames) {
    // Mix writes interleaved stereo, two floats per frame, whatever the channel count of the
    // sounds.
    std::vector<float> out(static_cast<size_t>(frames * 2), 0.0f);
    mixer->Mix(out.data(), frames);
    return out;
  }
  static bool Playing(const AudioChannel& channel) {
    bool playing = false;
    channel.IsPlaying(&playing);
    return playing;
  }

  TempDir dir;
  AudioMixer* mixer = nullptr;
};

TEST_F(AudioMixerTest, MixesVoicesWithChannelAndGroupGains) {
  ASSERT_TRUE(WriteLevelWav(dir.File("half.wav"), 44100, 2, 1000, 0.5f));
  ASSERT_TRUE(WriteLevelWav(dir.File("quarter.wav"), 44100, 1, 1000, 0.25f));
  // The first voice gives 0.5 * 0.5 = 0.25 and the second 0.25 * 1.0 = 0.25, so together 0.5. The
  // second alone is in the group: at half volume it drops to 0.125, giving 0.375.
  AudioChannel a = Play(Load("half.wav"), 0.5f);
  AudioChannel b = Play(Load("quarter.wav"), 1.0f);
  AudioChannelGroup* group = nullptr;
  ASSERT_EQ(mixer->CreateChannelGroup(&group), AUDIO_OK);
  ASSERT_EQ(b.SetChannelGroup(group), AUDIO_OK);

  struct Case {
    const char* what;
    float groupVolume;
    bool groupMuted;
    bool groupPaused;
    bool aPaused;
    float expected;
    bool bAdvances;
  };
  const Case cases[] = {
      {"both voices", 1.0f, false, false, false, 0.5f, true},
      {"group at half", 0.5f, false, false, false, 0.375f, true},
      {"group muted", 1.0f, true, false, false, 0.25f, true},
      {"group paused", 1.0f, false, true, false, 0.25f, false},
      {"first voice paused", 1.0f, false, false, true, 0.25f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    group->SetVolume(c.groupVolume);
    group->SetMute(c.groupMuted);
    group->SetPaused(c.groupPaused);
    a.SetPaused(c.aPaused);
    unsigned before = 0, after = 0;
    b.GetPosition(&before);
    // 64 frames last 1.45 ms, enough to move a position in whole milliseconds, and five cases use
    // at most 320 of the 1000 frames, so no voice ends early.
    const std::vector<float> out = Mix(64);
    b.GetPosition(&after);
    for (float s : out) ASSERT_NEAR(s, c.expected, 1e-6f);
    EXPECT_EQ(after > before, c.bAdvances);
  }
}

TEST_F(AudioMixerTest, ResamplesLinearlyToTheOutputRate) {
  // A ramp at half the output rate: every other output frame falls between two samples.
  std::vector<float> ramp;
  for (int f = 0; f < 100; ++f) ramp.push_back(f / 100.0f);
  ASSERT_TRUE(WriteSamples(dir.File("ramp.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, ramp));
  AudioChannel channel = Play(Load("ramp.wav"));
  // Output frame f reads the source at f / 2: frame 3 lies between 0.01 and 0.02 and gives 0.015,
  // which is 3 / 200. The block stops at 198 frames because frame 199 would fall beyond the last
  // sample, with nothing to interpolate towards.
  const std::vector<float> out = Mix(198);
  for (int f = 0; f < 198; ++f) {
    ASSERT_NEAR(out[2 * f], f / 200.0f, 1e-5f) << f;
    ASSERT_EQ(out[2 * f], out[2 * f + 1]);
  }
  EXPECT_TRUE(Playing(channel));
  Mix(2);
  EXPECT_FALSE(Playing(channel));  // 100 frames at 22050 last 200 output frames
}

TEST_F(AudioMixerTest, LoopCountDecidesHowOftenASoundRepeats) {
  ASSERT_TRUE(WriteLevelWav(dir.File("short.wav"), 44100, 1, 100, 0.5f));
  AudioSound* looping = Load("short.wav", AUDIO_LOOP_NORMAL);
  AudioSound* once = Load("short.wav", AUDIO_DEFAULT);
  struct Case {
    AudioSound* sound;
    int loopCount;
    bool playingAfter250;
  };
  // The count is the number of repeats after the first pass, and -1 means endless, but only for a
  // sound loaded with a loop mode. Of 250 mixed frames, a 100-frame sound with count 1 uses 200
  // and ends; count 2 gives 300 and is still playing.
  for (const Case& c : {Case{once, -1, false}, Case{looping, 0, false}, Case{looping, 1, false},
                        Case{looping, 2, true}, Case{looping, -1, true}}) {
    SCOPED_TRACE(testing::Message() << "loop mode " << c.sound->LoopMode() << ", count " << c.loopCount);
    AudioChannel channel = Play(c.sound);
    ASSERT_EQ(channel.SetLoopCount(c.loopCount), AUDIO_OK);
    Mix(250);
    EXPECT_EQ(Playing(channel), c.playingAfter250);
    channel.Stop();
  }
}

TEST_F(AudioMixerTest, StreamSeeksLoopsAndDecodesLikeTheWholeFile) {
  ASSERT_TRUE(WriteToneOgg(dir.File("music.ogg"), 44100, 44100, 0.5f));
  AudioSound* stream = Load("music.ogg", AUDIO_LOOP_NORMAL, true);
  AudioSound* whole = Load("music.ogg", AUDIO_DEFAULT, false);
  ASSERT_EQ(mixer->OpenStreamCount(), 1);

  // Decoded across several stream windows from a seek point, both give the same samples.
  AudioChannel s = Play(stream);
  // 300 ms is frame 13230, and 10000 more end at 23230 of 44100, so the looping stream does not
  // wrap and can be compared with the sound that does not loop.
  ASSERT_EQ(s.SetPosition(300), AUDIO_OK);
  const std::vector<float> fromStream = Mix(10000);
  s.Stop();
  AudioChannel w = Play(whole);
  ASSERT_EQ(w.SetPosition(300), AUDIO_OK);
  const std::vector<float> fromWhole = Mix(10000);
  w.Stop();
  double energy = 0.0;
  for (size_t i = 0; i < fromStream.size(); ++i) {
    ASSERT_NEAR(fromStream[i], fromWhole[i], 1e-4f) << i;
    energy += fromStream[i] * fromStream[i];
  }
  // A sine's RMS is its amplitude over the square root of 2, here about 0.354. Without this check,
  // two silent outputs would also match.
  EXPECT_NEAR(std::sqrt(energy / fromStream.size()), 0.5 / std::sqrt(2.0), 0.05);

  // Silent output: positions follow the frame time and a looping stream wraps.
  s = Play(stream);
  unsigned ms = 0;
  // On a one-second track 500 + 250 = 750 ms, then 750 + 500 = 1250 wraps to 250. A seek to 1000,
  // the length itself, is out of range.
  ASSERT_EQ(s.SetPosition(500), AUDIO_OK);
  mixer->Update(0.25f);
  s.GetPosition(&ms);
  EXPECT_NEAR(ms, 750u, 1u);
  mixer->Update(0.5f);
  s.GetPosition(&ms);
  EXPECT_NEAR(ms, 250u, 1u);
  EXPECT_EQ(s.SetPosition(1000), AUDIO_ERR_INVALID_POSITION);
}

TEST_F(AudioMixerTest, StaleHandlesAreHarmless) {
  ASSERT_TRUE(WriteLevelWav(dir.File("blip.wav"), 44100, 1, 10, 0.5f));
  ASSERT_TRUE(WriteLevelWav(dir.File("long.wav"), 44100, 1, 44100, 0.5f));
  AudioSound* blip = Load("blip.wav");
  AudioChannel ended = Play(blip);
  Mix(20);
  EXPECT_FALSE(Playing(ended));

  // The ended play's voice is reused: the old handle must not reach the new play.
  AudioChannel fresh = ended;
  // The call overwrites fresh with a handle to the new play, while ended keeps the old one.
  ASSERT_EQ(mixer->PlaySound(AUDIO_CHANNEL_REUSE, Load("long.wav"), false, &fresh), AUDIO_OK);
  float volume = 0.0f;
  unsigned ms = 0;
  EXPECT_EQ(ended.SetVolume(0.1f), AUDIO_ERR_INVALID_HANDLE);
  EXPECT_EQ(ended.GetPosition(&ms), AUDIO_ERR_INVALID_HANDLE);
  EXPECT_EQ(ended.SetPaused(true), AUDIO_ERR_INVALID_HANDLE);
  EXPECT_EQ(ended.Stop(), AUDIO_ERR_INVALID_HANDLE);
  EXPECT_EQ(AudioChannel().Stop(), AUDIO_ERR_INVALID_HANDLE);
  ASSERT_EQ(fresh.GetVolume(&volume), AUDIO_OK);
  EXPECT_EQ(volume, 1.0f);
  EXPECT_TRUE(Playing(fresh));

  // Releasing a sound ends its voices.
  AudioChannel again = Play(blip);
  ASSERT_EQ(blip->Release(), AUDIO_OK);
  EXPECT_FALSE(Playing(again));
  EXPECT_EQ(again.SetVolume(1.0f), AUDIO_ERR_INVALID_HANDLE);
}

TEST_F(AudioMixerTest, AFullMixerTakesTheOldestEffectAndKeepsTheMusic) {
  ASSERT_TRUE(WriteLevelWav(dir.File("long.wav"), 44100, 1, 44100, 0.5f));
  AudioSound* sound = Load("long.wav");
  const AudioChannel music = Play(Load("long.wav", AUDIO_LOOP_NORMAL, true));
  std::vector<AudioChannel> channels;
  // The music and 32 effects make 33 plays for 32 voices. The music is the oldest, yet the last
  // effect takes the voice of channels[0].
  for (int i = 0; i < 32; ++i) channels.push_back(Play(sound));
  EXPECT_TRUE(Playing(music));
  EXPECT_FALSE(Playing(channels[0]));
  for (int i = 1; i < 32; ++i) EXPECT_TRUE(Playing(channels[i])) << i;
}

TEST_F(AudioMixerTest, VolumesAreClampedAndBadCallsFailCleanly) {
  AudioChannelGroup* group = nullptr;
  ASSERT_EQ(mixer->CreateChannelGroup(&group), AUDIO_OK);
  float v = 0.0f;
  group->SetVolume(1.5f);
  group->GetVolume(&v);
  EXPECT_EQ(v, 1.0f);
  group->SetVolume(-0.5f);
  group->GetVolume(&v);
  EXPECT_EQ(v, 0.0f);

  // A non-null start value shows that a failed create sets the output to null; it is never
  // dereferenced.
  AudioSound* sound = reinterpret_cast<AudioSound*>(0x1);
  EXPECT_EQ(mixer->CreateSound("none.wav", AUDIO_DEFAULT, &sound), AUDIO_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(sound, nullptr);
  EXPECT_EQ(mixer->CreateSound("../outside.wav", AUDIO_DEFAULT, &sound), AUDIO_ERR_FILE_NOT_FOUND);
  dir.Write("junk.wav", "RIFF....not audio");
  EXPECT_EQ(mixer->CreateStream("junk.wav", AUDIO_LOOP_NORMAL, &sound), AUDIO_ERR_FORMAT);
  EXPECT_EQ(mixer->OpenStreamCount(), 0);
  AudioChannel channel;
  EXPECT_EQ(mixer->PlaySound(AUDIO_CHANNEL_FREE, nullptr, false, &channel), AUDIO_ERR_INVALID_PARAM);

  AudioMixer* closed = nullptr;
  ASSERT_EQ(AudioMixer::Create(&closed), AUDIO_OK);
  // Init was not called on this mixer, and that error comes before the missing file's.
  EXPECT_EQ(closed->CreateSound("none.wav", AUDIO_DEFAULT, &sound), AUDIO_ERR_UNINITIALIZED);
  EXPECT_EQ(closed->Update(0.1f), AUDIO_ERR_UNINITIALIZED);
  closed->Release();
}

}  // namespace

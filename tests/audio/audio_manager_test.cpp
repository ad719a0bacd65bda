/*
 * Exercises AudioManager on the silent mixer, where time moves through Update or a direct Mix
 * call, so fades and positions can be checked to the millisecond. Effects go through a cache keyed
 * by path, while music and ambience are streams that replace their predecessors. In musicState, 0
 * is fading in, 1 steady, 2 fading out and 3 cross-fading. The service and FrameTrace are
 * singletons, so TearDown resets both after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioManager.h"
#include "engine/EngineServices.h"
#include "engine/FrameTrace.h"
#include "platform/AudioChannelGroup.h"
#include "platform/AudioMixer.h"
#include "platform/PathResolver.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/support/TestPaths.h"

namespace {

const char* const kHit = "Resources/Audio/Hit.wav";
const char* const kTrackA = "Resources/Audio/TrackA.ogg";
const char* const kTrackB = "Resources/Audio/TrackB.ogg";
const char* const kForest = "Resources/Audio/FOREST.wav";

// The service on the silent mixer, over a data folder with a short effect and
// two two-second music tracks.
class AudioManagerTest : public ::testing::Test {
 protected:
  // Paths resolve against the data root, so it must point at the temporary folder before anything
  // is loaded. The lengths are frames over rate: 4410 at 44100 is 0.1 s for the effect, 44100 at
  // 22050 is 2 s for a track.
  void SetUp() override {
    PathResolver::Instance().SetDataRoot(dir.Path());
    ASSERT_TRUE(WriteToneWav(dir.File(kHit), 44100, 4410, 0.5f));
    ASSERT_TRUE(WriteToneOgg(dir.File(kTrackA), 22050, 44100, 0.5f));
    ASSERT_TRUE(WriteToneOgg(dir.File(kTrackB), 22050, 44100, 0.5f));
    ASSERT_TRUE(WriteToneWav(dir.File(kForest), 22050, 22050, 0.5f));
  }
  void TearDown() override {
    AudioManager::Release();
    // Tracing is switched off and the remaining entries are dropped, since
    // StartsAreTracedWhenEnabled expects an empty trace at its start.
    FrameTrace::Instance().enabled = false;
    FrameTrace::Instance().Take();
  }

  static float Volume(const AudioChannel& channel) {
    // No valid volume is negative, so -1 shows up as a failure if the getter writes nothing.
    float v = -1.0f;
    channel.GetVolume(&v);
    return v;
  }
  static float Volume(AudioChannelGroup* group) {
    float v = -1.0f;
    group->GetVolume(&v);
    return v;
  }
  static unsigned Position(const AudioChannel& channel) {
    unsigned ms = 0;
    channel.GetPosition(&ms);
    return ms;
  }
  static bool Playing(const AudioChannel& channel) {
    bool playing = false;
    channel.IsPlaying(&playing);
    return playing;
  }

  TempDir dir;
};

TEST_F(AudioManagerTest, EffectsComeFromTheCacheAndPlayTogether) {
  AudioManager& audio = AudioManager::Instance();
  audio.PlaySound(kHit, 0.2f);
  // Copies the handle, as the next PlaySound puts its own voice into sfxChannel.
  const AudioChannel first = audio.sfxChannel;
  AudioSound* loaded = audio.lastSound;
  audio.PlaySound(kHit, 0.7f);

  EXPECT_EQ(audio.system->SoundCount(), 1);
  ASSERT_EQ(audio.sounds.size(), 1u);
  EXPECT_EQ(audio.sounds.at(kHit), loaded);
  EXPECT_EQ(audio.lastSound, loaded);
  EXPECT_TRUE(Playing(first));
  EXPECT_TRUE(Playing(audio.sfxChannel));
  EXPECT_FLOAT_EQ(Volume(first), 0.2f);
  EXPECT_FLOAT_EQ(Volume(audio.sfxChannel), 0.7f);

  audio.LoadSound(kHit);  // cached: nothing new
  EXPECT_EQ(audio.system->SoundCount(), 1);

  // Effects play once: 0.1 s of frames later both voices have ended.
  audio.Update(0.2f);
  EXPECT_FALSE(Playing(first));
  EXPECT_FALSE(Playing(audio.sfxChannel));
}

TEST_F(AudioManagerTest, FadeOutPausesTheMusicAndFadeInBringsItBack) {
  AudioManager& audio = AudioManager::Instance();
  audio.PlayMusic(kTrackA, 0.4f);
  audio.FadeOutMusic();
  struct Step {
    float dt;
    float groupVolume;
    int state;
    bool paused;
  };
  // The fade lasts one second and works on the group volume: 1 - 0.25 = 0.75, then 0.25 after
  // another half second, then 0. Reaching 0 returns the state to 1 and pauses the group.
  const Step fadeOut[] = {{0.25f, 0.75f, 2, false}, {0.5f, 0.25f, 2, false}, {0.25f, 0.0f, 1, true}};
  for (const Step& s : fadeOut) {
    audio.Update(s.dt);
    bool paused = false;
    audio.musicGroup->GetPaused(&paused);
    EXPECT_NEAR(Volume(audio.musicGroup), s.groupVolume, 1e-5f) << audio.fadeTime;
    EXPECT_EQ(audio.musicState, s.state) << audio.fadeTime;
    EXPECT_EQ(paused, s.paused) << audio.fadeTime;
  }
  // Only the first two steps moved the track: 250 + 500 = 750 ms.
  const unsigned held = Position(audio.musicChannel);
  EXPECT_NEAR(held, 750u, 1u);  // the last step paused the group before time moved on
  audio.Update(0.5f);
  EXPECT_EQ(Position(audio.musicChannel), held);  // paused with its group

  audio.FadeInMusic();
  const Step fadeIn[] = {{0.5f, 0.5f, 0, false}, {0.25f, 0.75f, 0, false}, {0.25f, 1.0f, 1, false}};
  for (const Step& s : fadeIn) {
    audio.Update(s.dt);
    // Starts true so that the check proves GetPaused wrote false: the fade-in must unpause the
    // group by its first step.
    bool paused = true;
    audio.musicGroup->GetPaused(&paused);
    EXPECT_NEAR(Volume(audio.musicGroup), s.groupVolume, 1e-5f) << audio.fadeTime;
    EXPECT_EQ(audio.musicState, s.state) << audio.fadeTime;
    EXPECT_EQ(paused, s.paused) << audio.fadeTime;
  }
  EXPECT_GT(Position(audio.musicChannel), held);
  // Both fades changed the group only, so the channel keeps the volume given to PlayMusic.
  EXPECT_FLOAT_EQ(Volume(audio.musicChannel), 0.4f);
}

TEST_F(AudioManagerTest, CrossfadeTakesOverAtTheSamePositionWithinOneSecond) {
  AudioManager& audio = AudioManager::Instance();
  audio.PlayMusic(kTrackA, 0.5f);
  audio.Update(0.3f);
  AudioSound* first = audio.music;

  // The new track starts silent at the old one's 300 ms, and the old track moves to the previous
  // fields with its own volume, from which it fades down.
  audio.CrossfadeMusic(kTrackB, 1.0f);
  EXPECT_EQ(audio.musicState, 3);
  EXPECT_EQ(audio.previousMusic, first);
  EXPECT_NE(audio.music, first);
  EXPECT_FLOAT_EQ(audio.previousVolume, 0.5f);
  EXPECT_FLOAT_EQ(audio.musicVolume, 1.0f);
  EXPECT_NEAR(Position(audio.musicChannel), 300u, 1u);
  EXPECT_FLOAT_EQ(Volume(audio.musicChannel), 0.0f);
  EXPECT_TRUE(Playing(audio.previousMusicChannel));
  EXPECT_FLOAT_EQ(Volume(audio.previousMusicChannel), 0.5f);

  audio.Update(0.5f);
  // Halfway, each track has half its own volume: 1.0 * 0.5 = 0.5 coming in and 0.5 * 0.5 = 0.25
  // going out.
  EXPECT_FLOAT_EQ(Volume(audio.musicChannel), 0.5f);
  EXPECT_FLOAT_EQ(Volume(audio.previousMusicChannel), 0.25f);
  EXPECT_EQ(audio.musicState, 3);
  EXPECT_NEAR(Position(audio.musicChannel), 800u, 1u);

  audio.Update(0.5f);
  EXPECT_EQ(audio.musicState, 1);
  EXPECT_FLOAT_EQ(Volume(audio.musicChannel), 1.0f);
  // The faded-out track is gone with its decoder; only the new one is open.
  EXPECT_EQ(audio.previousMusic, nullptr);
  EXPECT_FALSE(Playing(audio.previousMusicChannel));
  EXPECT_EQ(audio.system->OpenStreamCount(), 1);
  EXPECT_TRUE(Playing(audio.musicChannel));
}

TEST_F(AudioManagerTest, CrossfadeWithoutMusicJustPlaysIt) {
  AudioManager& audio = AudioManager::Instance();
  audio.CrossfadeMusic(kTrackB, 0.4f);
  EXPECT_EQ(audio.musicState, 1);
  EXPECT_EQ(audio.previousMusic, nullptr);
  EXPECT_TRUE(Playing(audio.musicChannel));
  EXPECT_FLOAT_EQ(Volume(audio.musicChannel), 0.4f);
  EXPECT_FLOAT_EQ(audio.musicVolume, 0.4f);
}

TEST_F(AudioManagerTest, ReplacedStreamsAreReleased) {
  AudioManager& audio = AudioManager::Instance();
  audio.PlayMusic(kTrackA, 0.4f);
  audio.PlayMusic(kTrackB, 0.4f);
  audio.PlayMusic(kTrackA, 0.4f);
  EXPECT_EQ(audio.system->OpenStreamCount(), 1);
  EXPECT_TRUE(Playing(audio.musicChannel));

  audio.PlayAmbience(kForest, 0.3f);
  audio.PlayAmbience(kForest, 0.2f);
  EXPECT_EQ(audio.system->OpenStreamCount(), 2);
  EXPECT_TRUE(Playing(audio.ambienceChannel));
  EXPECT_FLOAT_EQ(Volume(audio.ambienceChannel), 0.2f);

  // A cross-fade cut short by another leaves only the two latest tracks.
  audio.CrossfadeMusic(kTrackB, 0.4f);
  audio.Update(0.2f);
  // TrackB is still fading in over TrackA here. The second call drops that old TrackA, makes
  // TrackB the outgoing track and opens TrackA anew: two music streams plus the ambience make 3. A
  // full second later TrackB has faded out, leaving 2.
  audio.CrossfadeMusic(kTrackA, 0.4f);
  EXPECT_EQ(audio.system->OpenStreamCount(), 3);
  audio.Update(1.0f);
  EXPECT_EQ(audio.system->OpenStreamCount(), 2);

  // The return to the main menu stops both channels; the next level's music still replaces cleanly.
  audio.musicChannel.Stop();
  audio.ambienceChannel.Stop();
  audio.PlayMusic(kTrackB, 0.4f);
  audio.PlayAmbience(kForest, 0.3f);
  // Streams whose channels were stopped by hand must be closed too, or the count would exceed 2.
  EXPECT_EQ(audio.system->OpenStreamCount(), 2);
}

TEST_F(AudioManagerTest, MutesAreSeparateAndToggle) {
  AudioManager& audio = AudioManager::Instance();
  bool sfxMute = true;
  audio.ToggleMusicMute();
  EXPECT_TRUE(audio.IsMusicMuted());
  EXPECT_TRUE(audio.musicMuted);
  audio.sfxGroup->GetMute(&sfxMute);
  EXPECT_FALSE(sfxMute);
  audio.ToggleMusicMute();
  EXPECT_FALSE(audio.IsMusicMuted());
  EXPECT_FALSE(audio.musicMuted);

  audio.ToggleSfxMute();
  audio.sfxGroup->GetMute(&sfxMute);
  EXPECT_TRUE(sfxMute);
  EXPECT_TRUE(audio.sfxMuted);
  EXPECT_FALSE(audio.IsMusicMuted());

  // A muted effect is silent in the mix but still plays on.
  audio.PlaySound(kHit, 1.0f);
  std::vector<float> out(512, 0.0f);
  audio.system->Mix(out.data(), 256);
  for (float s : out) ASSERT_EQ(s, 0.0f);
  EXPECT_GT(Position(audio.sfxChannel), 0u);
  audio.ToggleSfxMute();
  audio.system->Mix(out.data(), 256);
  // Index 200 is the left sample of frame 100 in this block. The muted block advanced the sine by
  // 256 frames, so this is frame 356, 3.55 periods in and well away from a zero crossing.
  EXPECT_NE(out[2 * 100], 0.0f);
}

TEST_F(AudioManagerTest, BadFilesAreReportedOnceAndChangeNothing) {
  dir.Write("Resources/Audio/Broken.wav", "RIFF junk that is no audio");
  struct Case {
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"Resources/Audio/Missing.wav", "Audio error! File not found.\n"},
      {"../Outside.wav", "Audio error! File not found.\n"},
      {"Resources/Audio/Broken.wav", "Audio error! Unsupported or undecodable audio file.\n"},
  };
  AudioManager& audio = AudioManager::Instance();
  audio.PlayMusic(kTrackA, 0.4f);
  AudioSound* playing = audio.music;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testing::internal::CaptureStdout();
    // The failed load is cached as a null entry, so the second call finds it and prints nothing.
    audio.PlaySound(c.path, 0.2f);
    audio.PlaySound(c.path, 0.2f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(audio.sounds.at(c.path), nullptr);

    testing::internal::CaptureStdout();
    audio.PlayMusic(c.path, 0.9f);
    audio.CrossfadeMusic(c.path, 0.9f);
    audio.PlayAmbience(c.path, 0.9f);
    // Music and ambience failures are not remembered: each of the three calls reports again, and
    // none touches the track that is playing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.message) + c.message + c.message);
    EXPECT_EQ(audio.music, playing);
    EXPECT_EQ(audio.musicState, 1);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.4f);
    EXPECT_TRUE(Playing(audio.musicChannel));
  }
  EXPECT_EQ(audio.system->SoundCount(), 1);
}

TEST_F(AudioManagerTest, StartsAreTracedWhenEnabled) {
  AudioManager& audio = AudioManager::Instance();
  audio.PlaySound(kHit, 0.2f);
  EXPECT_TRUE(FrameTrace::Instance().Take().empty());

  FrameTrace::Instance().enabled = true;
  audio.PlaySound(kHit, 0.2f);
  audio.PlayMusic(kTrackA, 0.4f);
  audio.PlayAmbience(kForest, 0.3f);
  audio.CrossfadeMusic(kTrackB, 1.0f);
  // The first effect is missing because tracing was off, a cross-fade is traced as plain music,
  // and 1.0 is written as 1.
  const std::vector<std::string> expected = {
      "sound Resources/Audio/Hit.wav 0.2", "music Resources/Audio/TrackA.ogg 0.4",
      "ambience Resources/Audio/FOREST.wav 0.3", "music Resources/Audio/TrackB.ogg 1"};
  EXPECT_EQ(FrameTrace::Instance().Take(), expected);
}

TEST_F(AudioManagerTest, EngineUpdatesAndReleasesTheService) {
  EngineServices::UpdateAudio(0.1f);  // creates the service on first use
  AudioManager::Instance().FadeOutMusic();
  EngineServices::UpdateAudio(0.25f);
  // The 0.1 s passed before the fade began, so only 0.25 s counts: 1 - 0.25 = 0.75.
  EXPECT_NEAR(Volume(AudioManager::Instance().musicGroup), 0.75f, 1e-5f);
  EngineServices::ReleaseAudio();
  EXPECT_EQ(AudioManager::Instance().musicState, 1);  // a fresh service
  EXPECT_EQ(Volume(AudioManager::Instance().musicGroup), 1.0f);
  // The two checks above created a new service, which needs its own release.
  EngineServices::ReleaseAudio();
}

}  // namespace

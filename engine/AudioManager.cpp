/*
 * Plays effects and looping streams through one mixer and drives music fades from Update. The
 * constructor opens the mixer and creates the two channel groups; if it stops early the groups
 * stay null, and Ready turns loading, playing and updating into no-ops. Effects stay in sounds by
 * path until Release, while a music stream is freed when another replaces it or a cross-fade away
 * from it ends. Fades begin by setting musicState and fadeTime, and Update turns those into
 * volumes, so it has to be called each frame.
 */
#include "engine/AudioManager.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "engine/FrameTrace.h"
#include "platform/AudioChannelGroup.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSound.h"

namespace {

constexpr unsigned kRequiredAudioVersion = 0x00010000;
constexpr int kVoices = 32;

AudioManager* instance = nullptr;

// A failed call is reported and the caller goes on with its next step.
void Check(AudioResult result) {
  if (result != AUDIO_OK) std::printf("Audio error! %s\n", AudioErrorString(result));
}

void Trace(const char* kind, const std::string& path, float volume) {
  FrameTrace& trace = FrameTrace::Instance();
  if (!trace.enabled) return;
  std::ostringstream line;
  line << kind << ' ' << path << ' ' << volume;
  trace.Record(line.str());
}

}  // namespace

AudioManager& AudioManager::Instance() {
  // After Release the next call builds a fresh manager, with no sounds loaded and the music state
  // back at steady.
  if (!instance) instance = new AudioManager();
  return *instance;
}

AudioManager::AudioManager() {
  Check(AudioMixer::Create(&system));
  if (!system) return;
  unsigned version = 0;
  Check(system->GetVersion(&version));
  if (version < kRequiredAudioVersion) {
    std::printf("Error!  You are using an old version of Audio %08x.  This program requires %08x\n", version,
                kRequiredAudioVersion);
    return;
  }
  Check(system->Init(kVoices));
  Check(system->CreateChannelGroup(&sfxGroup));
  Check(system->CreateChannelGroup(&musicGroup));
  fadeRate = 1.0f;
  musicMuted = false;
  sfxMuted = false;
  musicState = 1;
}

void AudioManager::Release() {
  AudioManager* self = instance;
  if (!self) return;
  for (auto& [path, sound] : self->sounds) {
    if (sound) Check(sound->Release());
  }
  self->sounds.clear();
  // Closing the mixer ends and frees the streams as well.
  if (self->system) {
    Check(self->system->Close());
    Check(self->system->Release());
    self->system = nullptr;
  }
  delete self;
  instance = nullptr;
}

void AudioManager::LoadSound(const std::string& path) {
  if (!Ready() || sounds.count(path)) return;
  // Cleared first, so a failed CreateSound cannot leave the previous sound here for PlaySound to
  // play.
  lastSound = nullptr;
  Check(system->CreateSound(path, AUDIO_DEFAULT, &lastSound));
  // A file that fails still gets its entry, so it is reported and tried once.
  sounds[path] = lastSound;
}

void AudioManager::PlaySound(const std::string& path, float volume) {
  Trace("sound", path, volume);
  if (!Ready()) return;
  auto it = sounds.find(path);
  if (it == sounds.end()) {
    LoadSound(path);
  } else {
    lastSound = it->second;
  }
  if (!lastSound) return;  // already reported when it failed to load
  Check(system->PlaySound(AUDIO_CHANNEL_FREE, lastSound, false, &sfxChannel));
  Check(sfxChannel.SetVolume(volume));
  Check(sfxChannel.SetLoopCount(0));
  Check(sfxChannel.SetPaused(false));
  Check(sfxChannel.SetChannelGroup(sfxGroup));
}

bool AudioManager::PlayLoopingStream(const std::string& path, float volume, AudioSound*& stream,
                                     AudioChannel& channel) {
  // Opened into a local, so a failure leaves the old stream playing and its pointer intact.
  AudioSound* opened = nullptr;
  Check(system->CreateStream(path, AUDIO_LOOP_NORMAL, &opened));
  if (!opened) return false;
  AudioSound* replaced = std::exchange(stream, opened);
  Check(system->PlaySound(AUDIO_CHANNEL_REUSE, stream, false, &channel));
  // The replaced track is done with; keeping it would hold its file and decoder.
  if (replaced && replaced != previousMusic) Check(replaced->Release());
  Check(channel.SetVolume(volume));
  Check(channel.SetLoopCount(-1));
  Check(channel.SetPaused(false));
  Check(channel.SetChannelGroup(musicGroup));
  return true;
}

void AudioManager::PlayMusic(const std::string& path, float volume) {
  Trace("music", path, volume);
  if (!Ready()) return;
  // The volume is kept only when the track opened, because CrossfadeMusic takes it as the level
  // the old track fades from.
  if (PlayLoopingStream(path, volume, music, musicChannel)) musicVolume = volume;
}

void AudioManager::PlayAmbience(const std::string& path, float volume) {
  Trace("ambience", path, volume);
  if (!Ready()) return;
  // Ambience joins the music group, so the music mute and the group fades act on it too.
  PlayLoopingStream(path, volume, ambience, ambienceChannel);
}

void AudioManager::CrossfadeMusic(const std::string& path, float volume) {
  if (!musicChannel) {
    PlayMusic(path, volume);
    return;
  }
  Trace("music", path, volume);
  if (!Ready()) return;
  unsigned position = 0;
  Check(musicChannel.GetPosition(&position));
  AudioSound* opened = nullptr;
  Check(system->CreateStream(path, AUDIO_LOOP_NORMAL, &opened));
  if (!opened) return;  // the current track plays on
  AudioSound* fadingBefore = std::exchange(previousMusic, music);
  previousVolume = musicVolume;
  musicVolume = volume;
  music = opened;
  // Started on the channel of the track before last, so the current one keeps sounding. The swap
  // then makes musicChannel the new track and previousMusicChannel the one fading out.
  Check(system->PlaySound(AUDIO_CHANNEL_REUSE, music, false, &previousMusicChannel));
  std::swap(musicChannel, previousMusicChannel);
  // A cross-fade cut short leaves its old track behind: release it.
  if (fadingBefore && fadingBefore != previousMusic) Check(fadingBefore->Release());
  Check(musicChannel.SetVolume(0.0f));
  Check(musicChannel.SetPosition(position));
  Check(musicChannel.SetLoopCount(-1));
  Check(musicChannel.SetPaused(false));
  Check(musicChannel.SetChannelGroup(musicGroup));
  musicState = 3;
  fadeTime = 0.0f;
}

void AudioManager::FadeInMusic() {
  musicState = 0;
  fadeTime = 0.0f;
  // A finished fade-out leaves the group paused, so raising the volume alone would not bring the
  // sound back.
  if (musicGroup) musicGroup->SetPaused(false);
}

void AudioManager::FadeOutMusic() {
  musicState = 2;
  fadeTime = 0.0f;
}

void AudioManager::ToggleSfxMute() {
  if (!sfxGroup) return;
  Check(sfxGroup->SetMute(!sfxMuted));
  sfxMuted = !sfxMuted;
}

void AudioManager::ToggleMusicMute() {
  if (!musicGroup) return;
  Check(musicGroup->SetMute(!musicMuted));
  musicMuted = !musicMuted;
}

bool AudioManager::IsMusicMuted() {
  if (!musicGroup) return false;
  bool muted = false;
  Check(musicGroup->GetMute(&muted));
  return muted;
}

void AudioManager::Update(float dt) {
  if (!Ready()) return;
  // Also counts while the music is steady; each fade sets it back to 0 when it starts. At fadeRate
  // 1 and steps of 0.25, a fade-in sets 0.25, 0.5, 0.75 and 1, and is done on the fourth update.
  fadeTime += dt;
  switch (musicState) {
    case 0: {
      const float v = fadeRate * fadeTime;
      musicGroup->SetVolume(v);
      if (v >= 1.0f) musicState = 1;
      break;
    }
    case 2: {
      const float v = 1.0f - fadeRate * fadeTime;
      musicGroup->SetVolume(v);
      if (v <= 0.0f) {
        musicState = 1;
        musicGroup->SetPaused(true);  // silent until a fade-in resumes the group
      }
      break;
    }
    case 3: {
      float f = fadeRate * fadeTime;
      const bool finished = f >= 1.0f;
      if (finished) {
        musicState = 1;
        previousMusicChannel.SetPaused(true);
        // A long frame can carry f past 1; at 1.2 the old track would get a negative volume below.
        f = 1.0f;
      }
      // At f 0.25, with musicVolume 0.8 and previousVolume 0.4, the new track gets 0.2 and the old
      // one 0.3.
      musicChannel.SetVolume(musicVolume * f);
      previousMusicChannel.SetVolume((1.0f - f) * previousVolume);
      if (finished && previousMusic) {
        // The faded-out track is not heard again; free its stream now.
        if (previousMusic != music) Check(previousMusic->Release());
        previousMusic = nullptr;
      }
      break;
    }
    default:
      break;
  }
  // Comes last, so the mixer's own update follows this frame's volume changes.
  Check(system->Update(dt));
}

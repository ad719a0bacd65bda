#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/AudioChannel.h"

class AudioChannelGroup;
class AudioMixer;
class AudioSound;

// Sound effects from a cache, one looping music stream and one looping
// ambience stream, music fades and cross-fades, separate mutes for effects and
// music. Created on the heap on first use; Release deletes it.
class AudioManager {
 public:
  static AudioManager& Instance();
  static void Release();

  void LoadSound(const std::string& path);
  void PlaySound(const std::string& path, float volume);
  void PlayMusic(const std::string& path, float volume);
  void PlayAmbience(const std::string& path, float volume);
  // The new track starts silent at the current track's position and takes
  // over within one second.
  void CrossfadeMusic(const std::string& path, float volume);
  void FadeInMusic();
  void FadeOutMusic();
  void ToggleSfxMute();
  void ToggleMusicMute();
  bool IsMusicMuted();
  void Update(float dt);

  int32_t musicState = 1;  // 0 fading in, 1 steady, 2 fading out, 3 cross-fading
  float fadeTime = 0.0f;
  float fadeRate = 1.0f;   // volume per second
  bool musicMuted = false;
  bool sfxMuted = false;
  AudioMixer* system = nullptr;
  AudioSound* lastSound = nullptr;
  AudioSound* music = nullptr;
  float musicVolume = 1.0f;
  AudioSound* previousMusic = nullptr;
  float previousVolume = 1.0f;
  AudioSound* ambience = nullptr;
  AudioChannel sfxChannel;
  AudioChannel musicChannel;
  AudioChannel previousMusicChannel;
  AudioChannel ambienceChannel;
  AudioChannelGroup* musicGroup = nullptr;
  AudioChannelGroup* sfxGroup = nullptr;
  std::unordered_map<std::string, AudioSound*> sounds;  // owns the effects

 private:
  AudioManager();
  ~AudioManager() = default;
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;
  bool Ready() const { return musicGroup != nullptr && sfxGroup != nullptr; }
  // Opens a looping stream and plays it on `channel` in the music group; the
  // stream it replaces is released. A file that does not open changes nothing
  // (false).
  bool PlayLoopingStream(const std::string& path, float volume, AudioSound*& stream, AudioChannel& channel);
};

#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioChannel.h"
#include "platform/AudioVoice.h"

class AudioChannelGroup;
class AudioSound;

// Result of every call into the audio layer; AudioErrorString describes it.
enum AudioResult : int {
  AUDIO_OK = 0,
  AUDIO_ERR_UNINITIALIZED,
  AUDIO_ERR_INITIALIZED,
  AUDIO_ERR_FILE_NOT_FOUND,
  AUDIO_ERR_FORMAT,
  AUDIO_ERR_INVALID_PARAM,
  AUDIO_ERR_INVALID_HANDLE,
  AUDIO_ERR_INVALID_POSITION,
};

const char* AudioErrorString(AudioResult result);

enum AudioMode : unsigned {
  AUDIO_DEFAULT = 0,
  AUDIO_LOOP_NORMAL = 1,  // the sound wraps at its end while the voice's loop count allows
};

// Which voice PlaySound uses: any free one, or the one the given handle names
// (a free one when that handle is null or has ended).
enum AudioChannelIndex : int {
  AUDIO_CHANNEL_FREE = -1,
  AUDIO_CHANNEL_REUSE = -2,
};

constexpr unsigned AUDIO_VERSION = 0x00010000;

// The game's mixer: a fixed set of voices mixed into a stereo float device on
// SDL's audio thread. Everything the audio thread reads is guarded by one
// mutex, taken by every call here, on channels, groups and sounds. Without a
// device (headless runs, or none opens) the same logic runs silently and the
// voices advance by the dt given to Update.
class AudioMixer {
 public:
  static AudioResult Create(AudioMixer** out);
  AudioResult Release();  // closes when still open, then deletes the mixer

  AudioResult GetVersion(unsigned* version) const;
  AudioResult Init(int maxVoices);
  AudioResult Close();
  AudioResult Update(float dt);

  AudioResult CreateChannelGroup(AudioChannelGroup** out);
  // A whole file decoded into memory.
  AudioResult CreateSound(const std::string& path, unsigned mode, AudioSound** out);
  // A file decoded while it plays; one voice at a time.
  AudioResult CreateStream(const std::string& path, unsigned mode, AudioSound** out);
  AudioResult PlaySound(int channelIndex, AudioSound* sound, bool paused, AudioChannel* channel);

  // Adds the voices' output to `out` (frames x 2 floats at the output rate).
  // The device callback runs it; callable without a device.
  void Mix(float* out, int frames);

  bool IsSilent() const { return device == 0; }
  int SoundCount() const;
  int OpenStreamCount() const;  // streams whose decoder is open

  static constexpr int kOutputRate = 44100;

 private:
  friend class AudioChannel;
  friend class AudioChannelGroup;
  friend class AudioSound;

  AudioMixer() = default;
  ~AudioMixer();
  AudioResult CreateSoundImpl(const std::string& path, unsigned mode, bool stream, AudioSound** out);
  AudioVoice* Lookup(const AudioChannel& channel);  // with the lock held; null when stale
  int PickVoice();                                   // with the lock held
  void ReleaseSound(AudioSound* sound);
  void OpenDevice();
  static void DeviceCallback(void* user, uint8_t* stream, int len);

  mutable std::mutex mutex;
  bool initialised = false;
  uint32_t device = 0;
  int outputRate = kOutputRate;
  uint64_t playCounter = 0;
  std::vector<AudioVoice> voices;
  std::vector<std::unique_ptr<AudioSound>> sounds;
  std::vector<std::unique_ptr<AudioChannelGroup>> groups;
};

#pragma once
#include <cstdint>

class AudioChannelGroup;
class AudioMixer;
enum AudioResult : int;

// A handle on one voice of the mixer: its index and the generation of the play
// it was given for. Once that play has ended, been stopped or its voice reused,
// every call returns AUDIO_ERR_INVALID_HANDLE and changes nothing.
class AudioChannel {
 public:
  AudioChannel() = default;
  explicit operator bool() const { return mixer != nullptr; }

  AudioResult SetVolume(float volume);  // clamped to 0..1
  AudioResult GetVolume(float* volume) const;
  AudioResult SetLoopCount(int count);  // -1 endless, 0 play once, n further passes
  AudioResult SetPaused(bool paused);
  AudioResult GetPaused(bool* paused) const;
  AudioResult SetChannelGroup(AudioChannelGroup* group);  // null: no group
  AudioResult SetPosition(unsigned ms);
  AudioResult GetPosition(unsigned* ms) const;
  AudioResult IsPlaying(bool* playing) const;
  AudioResult Stop();

 private:
  friend class AudioMixer;
  AudioChannel(AudioMixer* mixer, int index, uint32_t generation)
      : mixer(mixer), index(index), generation(generation) {}

  AudioMixer* mixer = nullptr;
  int index = -1;
  uint32_t generation = 0;
};

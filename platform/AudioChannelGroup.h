#pragma once

class AudioMixer;
enum AudioResult : int;

// Volume, pause and mute shared by the voices placed in the group.
class AudioChannelGroup {
 public:
  AudioResult SetVolume(float volume);  // clamped to 0..1
  AudioResult GetVolume(float* volume) const;
  AudioResult SetPaused(bool paused);   // paused voices hold their position
  AudioResult GetPaused(bool* paused) const;
  AudioResult SetMute(bool mute);       // muted voices go on advancing
  AudioResult GetMute(bool* mute) const;

 private:
  friend class AudioMixer;
  friend struct AudioVoice;
  explicit AudioChannelGroup(AudioMixer* mixer) : mixer(mixer) {}

  AudioMixer* mixer;
  float volume = 1.0f;
  bool paused = false;
  bool muted = false;
};

#pragma once
#include <cstddef>
#include <cstdint>

class AudioChannelGroup;
class AudioSound;

// One playing sound in the mixer. Plain data so the mixing core can be run on
// any set of voices; the mixer keeps them under its lock.
struct AudioVoice {
  AudioSound* sound = nullptr;
  AudioChannelGroup* group = nullptr;
  double position = 0.0;  // in frames of the sound's own rate
  float volume = 1.0f;
  int loopCount = 0;
  bool paused = false;
  bool active = false;
  uint32_t generation = 0;
  uint64_t startOrder = 0;  // the oldest voice is taken when none is free

  bool Advancing() const;   // active and neither it nor its group paused
  float Gain() const;       // volume with the group's volume and mute
  bool Loops() const;
  // Moves the position on by `frames`, wrapping or ending at the sound's end.
  void Advance(double frames);
  void Stop();
};

// Adds `count` voices into `out` (frames x 2 floats at outRate), resampling
// linearly from each sound's rate, and advances them.
void MixVoices(AudioVoice* voices, size_t count, float* out, int frames, int outRate);

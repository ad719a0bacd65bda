/*
 * Moves voices through their sounds and mixes them into a stereo buffer. MixVoices skips voices
 * that are not advancing; for the others it reads a frame, blends it with the next, adds the
 * result and calls Advance, which wraps the position or stops the voice at the end.
 */
#include "platform/AudioVoice.h"

#include <cmath>

#include "platform/AudioChannelGroup.h"
#include "platform/AudioSound.h"

bool AudioVoice::Advancing() const {
  return active && sound && !paused && !(group && group->paused);
}

float AudioVoice::Gain() const {
  if (!group) return volume;
  return group->muted ? 0.0f : volume * group->volume;
}

// A count of 0 plays to the end once; a negative count is never lowered, so it loops without end.
bool AudioVoice::Loops() const { return sound && sound->LoopMode() && loopCount != 0; }

void AudioVoice::Advance(double frames) {
  if (!active || !sound) return;
  const double length = static_cast<double>(sound->Frames());
  if (length <= 0.0) {
    Stop();
    return;
  }
  position += frames;
  if (position < length) return;
  if (!Loops()) {
    Stop();
    return;
  }
  // A long headless step may cross the end several times.
  const double passes = std::floor(position / length);
  // With length 100, position 340 makes 3 passes and leaves 40; a loopCount of 3 drops to 0, while
  // 2 stops the voice.
  position -= passes * length;
  if (loopCount > 0) {
    if (passes > loopCount) {
      Stop();
      return;
    }
    loopCount -= static_cast<int>(passes);
  }
}

void AudioVoice::Stop() {
  active = false;
  sound = nullptr;
  group = nullptr;
}

void MixVoices(AudioVoice* voices, size_t count, float* out, int frames, int outRate) {
  for (size_t v = 0; v < count; ++v) {
    AudioVoice& voice = voices[v];
    if (!voice.Advancing()) continue;
    AudioSound* sound = voice.sound;
    const float gain = voice.Gain();
    const double step = static_cast<double>(sound->Rate()) / outRate;
    for (int f = 0; f < frames && voice.active; ++f) {
      const int64_t index = static_cast<int64_t>(voice.position);
      const float t = static_cast<float>(voice.position - static_cast<double>(index));
      float left = 0.0f, right = 0.0f;
      sound->Frame(index, left, right);
      if (t > 0.0f) {
        int64_t next = index + 1;
        // After the last frame a looping voice blends towards frame 0, any other towards silence.
        if (next >= sound->Frames()) next = voice.Loops() ? 0 : -1;
        float nextLeft = 0.0f, nextRight = 0.0f;
        if (next >= 0) sound->Frame(next, nextLeft, nextRight);
        left += (nextLeft - left) * t;
        right += (nextRight - right) * t;
      }
      out[2 * f] += left * gain;
      out[2 * f + 1] += right * gain;
      voice.Advance(step);
    }
  }
}

/*
 * Controls one playing voice through a handle. Each call locks the mixer's mutex, looks the voice
 * up afresh and then reads or changes its fields, so no voice pointer outlives the lock.
 */
#include "platform/AudioChannel.h"

#include <algorithm>
#include <mutex>

#include "platform/AudioMixer.h"
#include "platform/AudioSound.h"

// Declares the lock and the voice in the caller's own scope, so the mutex stays held until that
// method returns. The null test must come first, because the mutex lives in the mixer.
#define LOCK_VOICE(handle)                                   \
  if (!(handle).mixer) return AUDIO_ERR_INVALID_HANDLE;      \
  std::lock_guard<std::mutex> lock((handle).mixer->mutex);   \
  AudioVoice* voice = (handle).mixer->Lookup(handle);        \
  if (!voice) return AUDIO_ERR_INVALID_HANDLE

AudioResult AudioChannel::SetVolume(float value) {
  LOCK_VOICE(*this);
  voice->volume = std::clamp(value, 0.0f, 1.0f);
  return AUDIO_OK;
}

AudioResult AudioChannel::GetVolume(float* value) const {
  if (!value) return AUDIO_ERR_INVALID_PARAM;
  LOCK_VOICE(*this);
  *value = voice->volume;
  return AUDIO_OK;
}

AudioResult AudioChannel::SetLoopCount(int count) {
  if (count < -1) return AUDIO_ERR_INVALID_PARAM;
  LOCK_VOICE(*this);
  voice->loopCount = count;
  return AUDIO_OK;
}

AudioResult AudioChannel::SetPaused(bool value) {
  LOCK_VOICE(*this);
  voice->paused = value;
  return AUDIO_OK;
}

AudioResult AudioChannel::GetPaused(bool* value) const {
  if (!value) return AUDIO_ERR_INVALID_PARAM;
  LOCK_VOICE(*this);
  *value = voice->paused;
  return AUDIO_OK;
}

AudioResult AudioChannel::SetChannelGroup(AudioChannelGroup* group) {
  LOCK_VOICE(*this);
  voice->group = group;
  return AUDIO_OK;
}

AudioResult AudioChannel::SetPosition(unsigned ms) {
  LOCK_VOICE(*this);
  // Positions count frames at the sound's own rate: 1500 ms at 44100 Hz is frame 66150. The
  // product is taken in 64 bits, and a frame at or past the end leaves the position unchanged.
  const int64_t frame = static_cast<int64_t>(ms) * voice->sound->Rate() / 1000;
  if (frame >= voice->sound->Frames()) return AUDIO_ERR_INVALID_POSITION;
  voice->position = static_cast<double>(frame);
  return AUDIO_OK;
}

// Fractions are cut in both directions: 1 ms at 44100 Hz is stored as frame 44 and reads back as
// 0.
AudioResult AudioChannel::GetPosition(unsigned* ms) const {
  if (!ms) return AUDIO_ERR_INVALID_PARAM;
  LOCK_VOICE(*this);
  *ms = static_cast<unsigned>(voice->position * 1000.0 / voice->sound->Rate());
  return AUDIO_OK;
}

// A stale handle yields false along with the error, since false is written before the lookup. A
// paused voice still counts as playing.
AudioResult AudioChannel::IsPlaying(bool* playing) const {
  if (!playing) return AUDIO_ERR_INVALID_PARAM;
  *playing = false;
  LOCK_VOICE(*this);
  *playing = true;
  return AUDIO_OK;
}

AudioResult AudioChannel::Stop() {
  LOCK_VOICE(*this);
  voice->Stop();
  return AUDIO_OK;
}

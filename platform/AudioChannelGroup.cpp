/*
 * Stores settings shared by a group of voices, under the mixer's mutex because the audio thread
 * reads them too. No voice is touched here: each one holds a pointer to its group. The mixer owns
 * the groups and destroys them in Close, so a group pointer must not be used after that.
 */
#include "platform/AudioChannelGroup.h"

#include <algorithm>
#include <mutex>

#include "platform/AudioMixer.h"

AudioResult AudioChannelGroup::SetVolume(float value) {
  std::lock_guard<std::mutex> lock(mixer->mutex);
  volume = std::clamp(value, 0.0f, 1.0f);
  return AUDIO_OK;
}

AudioResult AudioChannelGroup::GetVolume(float* value) const {
  if (!value) return AUDIO_ERR_INVALID_PARAM;
  std::lock_guard<std::mutex> lock(mixer->mutex);
  *value = volume;
  return AUDIO_OK;
}

AudioResult AudioChannelGroup::SetPaused(bool value) {
  std::lock_guard<std::mutex> lock(mixer->mutex);
  paused = value;
  return AUDIO_OK;
}

AudioResult AudioChannelGroup::GetPaused(bool* value) const {
  if (!value) return AUDIO_ERR_INVALID_PARAM;
  std::lock_guard<std::mutex> lock(mixer->mutex);
  *value = paused;
  return AUDIO_OK;
}

AudioResult AudioChannelGroup::SetMute(bool value) {
  std::lock_guard<std::mutex> lock(mixer->mutex);
  muted = value;
  return AUDIO_OK;
}

AudioResult AudioChannelGroup::GetMute(bool* value) const {
  if (!value) return AUDIO_ERR_INVALID_PARAM;
  std::lock_guard<std::mutex> lock(mixer->mutex);
  *value = muted;
  return AUDIO_OK;
}

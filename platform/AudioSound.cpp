#include "platform/AudioSound.h"

#include <algorithm>

#include "platform/AudioMixer.h"

namespace {
constexpr int64_t kStreamWindow = 4096;  // frames decoded per stream read
}

AudioSound::~AudioSound() {
  if (file) sf_close(file);
}

AudioResult AudioSound::Release() {
  mixer->ReleaseSound(this);
  return AUDIO_OK;
}

AudioResult AudioSound::Open(const std::string& realPath) {
  SF_INFO info{};
  file = sf_open(realPath.c_str(), SFM_READ, &info);
  if (!file) return AUDIO_ERR_FORMAT;
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
    sf_close(file);
    file = nullptr;
    return AUDIO_ERR_FORMAT;
  }
  frames = info.frames;
  rate = info.samplerate;
  fileChannels = info.channels;
  if (stream) return AUDIO_OK;

  Fill(0);
  const bool complete = windowFrames == frames;
  sf_close(file);
  file = nullptr;
  if (!complete) {
    // A file that stops decoding part-way keeps what was read.
    frames = windowFrames;
    if (frames <= 0) return AUDIO_ERR_FORMAT;
  }
  return AUDIO_OK;
}

// Decodes from `index` on into the window: all of a sound, one block of a stream.
void AudioSound::Fill(int64_t index) {
  windowStart = index;
  windowFrames = 0;
  if (!file || index < 0 || index >= frames) return;
  if (index != filePosition) {
    if (sf_seek(file, index, SEEK_SET) < 0) return;
    filePosition = index;
  }
  const int64_t want = stream ? std::min(kStreamWindow, frames - index) : frames;
  raw.resize(static_cast<size_t>(want * fileChannels));
  const sf_count_t got = sf_readf_float(file, raw.data(), want);
  if (got <= 0) return;
  filePosition += got;
  samples.resize(static_cast<size_t>(got * 2));
  for (sf_count_t i = 0; i < got; ++i) {
    const float* in = &raw[static_cast<size_t>(i * fileChannels)];
    samples[2 * i] = in[0];
    samples[2 * i + 1] = fileChannels > 1 ? in[1] : in[0];
  }
  windowFrames = got;
  if (!stream) raw = std::vector<float>();
}

void AudioSound::Frame(int64_t index, float& left, float& right) {
  left = right = 0.0f;
  if (index < 0 || index >= frames) return;
  if (index < windowStart || index >= windowStart + windowFrames) {
    if (!stream) return;
    Fill(index);
    if (windowFrames == 0) return;
  }
  const size_t at = static_cast<size_t>(index - windowStart) * 2;
  left = samples[at];
  right = samples[at + 1];
}

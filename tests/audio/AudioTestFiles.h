/*
 * Builds audio fixtures for the tests: signals are made in memory as interleaved floats, and each
 * writer passes them to WriteSamples, which encodes them in the given format. The writers return
 * false when the file cannot be opened or not every frame is written, so callers can assert on
 * them before loading the file.
 */
#pragma once
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <sndfile.h>

// Small recordings written with libsndfile for the audio tests.
inline bool WriteSamples(const std::string& path, int format, int rate, int channels,
                         const std::vector<float>& interleaved) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // libsndfile counts frames, one sample per channel, so 200 floats on 2 channels are 100 frames;
  // a leftover partial frame is not written.
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
  const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
  sf_close(file);
  return ok;
}

// `frames` frames at a constant level on every channel.
inline bool WriteLevelWav(const std::string& path, int rate, int channels, long frames, float level) {
  return WriteSamples(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, channels,
                      std::vector<float>(static_cast<size_t>(frames * channels), level));
}

// A stereo 440 Hz sine, left and right alike.
inline std::vector<float> Tone(int rate, long frames, float amplitude) {
  std::vector<float> data(static_cast<size_t>(frames * 2));
  for (long f = 0; f < frames; ++f) {
    const float v = amplitude * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(f) / rate);
    // Interleaved stereo puts frame f at indexes 2f and 2f + 1: frame 3 fills 6 and 7.
    data[static_cast<size_t>(2 * f)] = data[static_cast<size_t>(2 * f + 1)] = v;
  }
  return data;
}

inline bool WriteToneOgg(const std::string& path, int rate, long frames, float amplitude) {
  return WriteSamples(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, rate, 2, Tone(rate, frames, amplitude));
}

inline bool WriteToneWav(const std::string& path, int rate, long frames, float amplitude) {
  return WriteSamples(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 2, Tone(rate, frames, amplitude));
}

/*
 * Decodes audio files with libsndfile and hands out stereo frames by index. Open either decodes
 * the whole file and closes it, or leaves it open as a stream that Fill reads block by block. Both
 * ways keep interleaved left and right floats in samples, with windowStart and windowFrames
 * telling which frames those are, so Frame reads both alike. Frame and Fill change this state
 * without taking a lock themselves.
 */
#include "platform/AudioSound.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/PlatformLog.h"

#include "platform/AudioMixer.h"

namespace {
// ReadWhole uses the same block size.
constexpr int64_t kStreamWindow = 4096;  // frames decoded per stream read
}

AudioSound::~AudioSound() {
  if (file) sf_close(file);
}

// The mixer destroys this object during the call, so no member may be touched afterwards.
AudioResult AudioSound::Release() {
  mixer->ReleaseSound(this);
  return AUDIO_OK;
}

AudioResult AudioSound::Open(const std::string& realPath) {
  SF_INFO info{};
  file = sf_open(realPath.c_str(), SFM_READ, &info);
  if (!file) return AUDIO_ERR_FORMAT;
  if (info.frames <= 0 || info.channels <= 0 || info.channels > kMaxChannels || info.samplerate <= 0) {
    sf_close(file);
    // Cleared so that the destructor does not close it a second time.
    file = nullptr;
    return AUDIO_ERR_FORMAT;
  }
  frames = info.frames;
  rate = info.samplerate;
  fileChannels = info.channels;
  const int64_t claimed = std::max<int64_t>(frames, WavDataFrames(realPath, info.channels));
  if (stream) return AUDIO_OK;

  ReadWhole();
  sf_close(file);
  file = nullptr;
  if (frames <= 0) return AUDIO_ERR_FORMAT;
  // Tested before the shortfall below: a sound stopped at the cap also has fewer frames than
  // claimed and would be reported as damaged.
  if (frames == kMaxSoundFrames && claimed > kMaxSoundFrames) {
    PLATFORM_LOG(LOG_WARNING, "Audio: \"" << realPath << "\" is longer than the " << kMaxSoundFrames
                                    << " frames a sound holds; the rest is left out");
  } else if (frames < claimed) {
    // A cut-short Ogg file claims the largest count there is.
    std::ostringstream of;
    if (claimed < SF_COUNT_MAX) of << " of the " << claimed << " it claims";
    PLATFORM_LOG(LOG_WARNING, "Audio: \"" << realPath << "\" is cut short or damaged: " << frames << " frames decode"
                                    << of.str() << "; the sound ends there");
  }
  return AUDIO_OK;
}

// Decodes block by block to the end of what decodes: the frame count in the
// header may promise far more than the file holds.
void AudioSound::ReadWhole() {
  const int64_t limit = std::min(frames, kMaxSoundFrames);
  std::vector<float> block(static_cast<size_t>(kStreamWindow * fileChannels));
  samples.clear();
  int64_t total = 0;
  while (total < limit) {
    const sf_count_t got = sf_readf_float(file, block.data(), std::min(kStreamWindow, limit - total));
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      const float* in = &block[static_cast<size_t>(i * fileChannels)];
      // Mono goes to both sides; channels beyond the second are dropped.
      samples.push_back(in[0]);
      samples.push_back(fileChannels > 1 ? in[1] : in[0]);
    }
    total += got;
  }
  samples.shrink_to_fit();
  // The window covers the whole sound, and frames shrinks to what really decoded, so Frame never
  // needs Fill here.
  windowStart = 0;
  windowFrames = total;
  frames = total;
}

// Returns 0 for anything but a readable WAV, which leaves libsndfile's count standing in Open.
int64_t AudioSound::WavDataFrames(const std::string& realPath, int channels) {
  // libsndfile quietly shortens a WAV whose data chunk runs past the end of the
  // file; the chunk's own size tells how much was promised.
  std::ifstream in(realPath, std::ios::binary);
  char head[12];
  if (!in.read(head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return 0;
  char chunk[8];
  int bytesPerSample = 0;
  while (in.read(chunk, 8)) {
    // The size is little-endian. Going through uint8_t keeps bytes from 0x80 up from turning
    // negative: 10 B1 02 00 gives 176400.
    const uint32_t size = static_cast<uint8_t>(chunk[4]) | static_cast<uint8_t>(chunk[5]) << 8 |
                          static_cast<uint8_t>(chunk[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(chunk[7])) << 24;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      char fmt[16];
      if (!in.read(fmt, 16)) return 0;
      bytesPerSample = (static_cast<uint8_t>(fmt[14]) | static_cast<uint8_t>(fmt[15]) << 8) / 8;
      // Skips the rest of the chunk and the pad byte after an odd size; an 18-byte chunk has 2
      // bytes left.
      in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (bytesPerSample <= 0 || channels <= 0) return 0;
      // 176400 bytes of 16-bit stereo are 44100 frames.
      return static_cast<int64_t>(size) / (bytesPerSample * channels);
    } else {
      in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
    }
  }
  return 0;
}

// Decodes one block of a stream from `index` on into the window.
void AudioSound::Fill(int64_t index) {
  windowStart = index;
  // Emptied first, so an early return leaves no stale frames for Frame to read.
  windowFrames = 0;
  if (!file || index < 0 || index >= frames) return;
  // Steady playback carries on where the last read ended; only a jump or a loop needs a seek.
  if (index != filePosition) {
    if (sf_seek(file, index, SEEK_SET) < 0) return;
    filePosition = index;
  }
  // The last block is shorter: from frame 8192 of 10000, 1808 frames are read.
  const int64_t want = std::min(kStreamWindow, frames - index);
  raw.resize(static_cast<size_t>(want * fileChannels));
  const sf_count_t got = sf_readf_float(file, raw.data(), want);
  // A stream that stops decoding early ends there (and loops from there).
  if (got < want) frames = index + std::max<sf_count_t>(got, 0);
  if (got <= 0) return;
  filePosition += got;
  samples.resize(static_cast<size_t>(got * 2));
  for (sf_count_t i = 0; i < got; ++i) {
    const float* in = &raw[static_cast<size_t>(i * fileChannels)];
    samples[2 * i] = in[0];
    samples[2 * i + 1] = fileChannels > 1 ? in[1] : in[0];
  }
  windowFrames = got;
}

// Gives silence for an index outside the sound or when decoding fails. A stream miss refills the
// window from that index on.
void AudioSound::Frame(int64_t index, float& left, float& right) {
  left = right = 0.0f;
  if (index < 0 || index >= frames) return;
  if (index < windowStart || index >= windowStart + windowFrames) {
    if (!stream) return;
    Fill(index);
    if (windowFrames == 0) return;
  }
  // Two floats per frame: frame 5000 in a window starting at 4096 sits at 1808.
  const size_t at = static_cast<size_t>(index - windowStart) * 2;
  left = samples[at];
  right = samples[at + 1];
}

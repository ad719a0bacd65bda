#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

class AudioMixer;
enum AudioResult : int;

// Decoded audio as stereo frames: either the whole file in memory, or an open
// decoder with a window of frames around the playing position (a stream).
class AudioSound {
 public:
  AudioResult Release();  // stops its voices and frees it
  ~AudioSound();
  AudioSound(const AudioSound&) = delete;
  AudioSound& operator=(const AudioSound&) = delete;

  int64_t Frames() const { return frames; }
  int Rate() const { return rate; }
  bool IsStream() const { return stream; }
  bool LoopMode() const { return loop; }

  // The stereo frame at `index` (silence outside the sound). A stream reads
  // and seeks its decoder as needed; callers hold the mixer's lock.
  void Frame(int64_t index, float& left, float& right);

 private:
  friend class AudioMixer;
  AudioSound(AudioMixer* mixer, bool stream, bool loop) : mixer(mixer), stream(stream), loop(loop) {}
  // Opens `realPath`; a stream keeps the decoder, a sound reads everything.
  AudioResult Open(const std::string& realPath);
  void Fill(int64_t index);
  void ReadWhole();
  // The frames a WAV file's data chunk claims, 0 for other files.
  static int64_t WavDataFrames(const std::string& realPath, int channels);

  // A whole sound holds at most this many frames (ten minutes at 48 kHz);
  // longer files are for streams.
  static constexpr int64_t kMaxSoundFrames = 48000LL * 600;
  static constexpr int kMaxChannels = 64;

  AudioMixer* mixer;
  bool stream;
  bool loop;
  int64_t frames = 0;
  int rate = 0;
  std::vector<float> samples;  // stereo; for a stream the current window
  int64_t windowStart = 0;
  int64_t windowFrames = 0;
  SNDFILE* file = nullptr;
  int fileChannels = 0;
  int64_t filePosition = 0;
  std::vector<float> raw;
};

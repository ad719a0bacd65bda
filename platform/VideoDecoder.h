#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "platform/VideoFrame.h"

// Reads the first Theora stream of an Ogg file and decodes its pictures one by
// one. Not thread-safe: one thread at a time drives it.
class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens a real file path and reads the stream headers. On failure `error`
  // says why and the decoder stays finished.
  bool Open(const std::string& path, std::string& error);

  int Width() const { return width; }    // picture size, after the crop
  int Height() const { return height; }
  double FrameDuration() const { return frameDuration; }

  // Decodes the next picture; false once the stream has no more. The
  // picture's number and time are then FrameIndex() and FrameTime().
  bool Advance();
  int64_t FrameIndex() const { return frameIndex; }
  double FrameTime() const { return frameTime; }
  // Converts the picture of the last Advance into RGBA.
  void Convert(VideoFrame& out);

  bool Finished() const { return finished; }
  // True once the file has ended before the stream's last page.
  bool CutShort() const { return cutShort; }
  static constexpr uint32_t kMaxSide = 4096;  // larger pictures are refused

 private:
  bool ReadPage(ogg_page& page, int64_t byteLimit = INT64_MAX);
  bool ReadHeaders(std::string& error);
  void Close();

  FILE* file = nullptr;
  ogg_sync_state sync;
  ogg_stream_state stream;
  bool streamReady = false;
  th_info info;
  th_comment comment;
  th_setup_info* setup = nullptr;
  th_dec_ctx* context = nullptr;

  int width = 0;
  int height = 0;
  double frameDuration = 0.0;
  int64_t frameIndex = -1;
  double frameTime = 0.0;
  bool finished = true;
  bool cutShort = false;
  bool sawLastPage = false;
  int64_t bytesRead = 0;
};

/*
 * Reads a Theora movie from an Ogg file and turns its pictures into RGBA frames. Open checks the
 * file, reads the headers and makes the decoder context; Advance then decodes one picture per
 * call, and Convert writes out the picture decoded last. Data goes from the file through ReadPage
 * into the sync buffer, from there as pages into the stream, and on as packets into the decoder.
 * Convert needs an Advance that returned true before it, but a caller may skip it for a picture it
 * does not want.
 */
#include "platform/VideoDecoder.h"

#include <algorithm>
#include <string>

#include "platform/DataFile.h"

namespace {

constexpr long kReadChunk = 4096;
// Headers sit at the very start; a file without them after this much is not a
// movie, and scanning it all on the game thread would stall the game.
constexpr int64_t kHeaderScanLimit = 4 << 20;

inline uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

VideoDecoder::VideoDecoder() {
  ogg_sync_init(&sync);
  th_info_init(&info);
  th_comment_init(&comment);
}

VideoDecoder::~VideoDecoder() {
  Close();
  ogg_sync_clear(&sync);
  th_info_clear(&info);
  th_comment_clear(&comment);
}

// Each resource is released only if held and then reset, so this can run after an Open that failed
// halfway, and again from the destructor.
void VideoDecoder::Close() {
  if (context) th_decode_free(context);
  context = nullptr;
  if (setup) th_setup_free(setup);
  setup = nullptr;
  if (streamReady) ogg_stream_clear(&stream);
  streamReady = false;
  if (file) std::fclose(file);
  file = nullptr;
  finished = true;
}

bool VideoDecoder::Open(const std::string& path, std::string& error) {
  Close();
  error = DataFile::CheckRegular(path, DataFile::kMaxMovieBytes);
  if (!error.empty()) return false;
  file = std::fopen(path.c_str(), "rb");
  bytesRead = 0;
  cutShort = false;
  sawLastPage = false;
  if (!file) {
    error = "cannot open the file";
    return false;
  }
  if (!ReadHeaders(error)) {
    Close();
    return false;
  }
  context = th_decode_alloc(&info, setup);
  // The setup data serves only to make the context. Clearing the pointer keeps Close from freeing
  // it a second time.
  th_setup_free(setup);
  setup = nullptr;
  if (!context) {
    error = "unsupported Theora stream";
    Close();
    return false;
  }
  width = static_cast<int>(info.pic_width);
  height = static_cast<int>(info.pic_height);
  // Seconds per picture: 25/1 gives 0.04. ReadHeaders has already refused a zero numerator.
  frameDuration = static_cast<double>(info.fps_denominator) / info.fps_numerator;
  frameIndex = -1;
  finished = false;
  return true;
}

// Hands out a buffered page first and reads the file only when none is complete. The limit is
// therefore tested only before a read; false means that it was reached or that the file gave no
// more bytes.
bool VideoDecoder::ReadPage(ogg_page& page, int64_t byteLimit) {
  // pageout returns -1 while it skips bytes that are not a page; keep reading.
  while (ogg_sync_pageout(&sync, &page) != 1) {
    if (bytesRead >= byteLimit) return false;
    char* buffer = ogg_sync_buffer(&sync, kReadChunk);
    const size_t got = std::fread(buffer, 1, kReadChunk, file);
    if (got == 0) return false;
    ogg_sync_wrote(&sync, static_cast<long>(got));
    bytesRead += static_cast<int64_t>(got);
  }
  return true;
}

// Tries the opening page of each stream until one starts with a Theora header, then gathers the
// other two headers from that stream alone. Pages of other streams, such as sound, are passed
// over.
bool VideoDecoder::ReadHeaders(std::string& error) {
  int headers = 0;
  while (headers < 3) {
    ogg_page page;
    if (!ReadPage(page, kHeaderScanLimit)) {
      error = headers == 0 ? "no Theora stream" : "the stream headers are cut short";
      return false;
    }
    if (!streamReady) {
      // Every stream starts with a BOS page, all of them before any data page.
      if (!ogg_page_bos(&page)) {
        error = "no Theora stream";
        return false;
      }
      ogg_stream_state candidate;
      ogg_stream_init(&candidate, ogg_page_serialno(&page));
      ogg_stream_pagein(&candidate, &page);
      ogg_packet packet;
      if (ogg_stream_packetout(&candidate, &packet) == 1 &&
          th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
        // The plain copy takes over the candidate's buffers, so only the failing branch may clear
        // the candidate.
        stream = candidate;
        streamReady = true;
        sawLastPage = ogg_page_eos(&page) != 0;
        headers = 1;
      } else {
        ogg_stream_clear(&candidate);
        // A failed attempt may have filled part of the header records.
        th_info_clear(&info);
        th_info_init(&info);
        continue;
      }
    } else if (ogg_page_serialno(&page) == stream.serialno) {
      ogg_stream_pagein(&stream, &page);
      if (ogg_page_eos(&page)) sawLastPage = true;
    }
    // One page can carry several headers. Stopping at three leaves the first picture's packet in
    // the stream for Advance.
    while (headers < 3) {
      ogg_packet packet;
      const int got = ogg_stream_packetout(&stream, &packet);
      if (got == 0) break;
      if (got < 0 || th_decode_headerin(&info, &comment, &setup, &packet) <= 0) {
        error = "damaged stream headers";
        return false;
      }
      ++headers;
    }
  }
  if (info.fps_numerator == 0 || info.fps_denominator == 0 || info.pic_width == 0 ||
      info.pic_height == 0) {
    error = "damaged stream headers";
    return false;
  }
  if (info.pic_width > kMaxSide || info.pic_height > kMaxSide) {
    error = "pictures of " + std::to_string(info.pic_width) + "x" + std::to_string(info.pic_height) +
            " are larger than " + std::to_string(kMaxSide) + " a side";
    return false;
  }
  return true;
}

// Takes packets until one decodes, fetching a page only when the stream has no whole packet left.
// Running out of data counts as cut short unless the stream's last page was seen.
bool VideoDecoder::Advance() {
  if (finished) return false;
  for (;;) {
    ogg_packet packet;
    const int got = ogg_stream_packetout(&stream, &packet);
    if (got > 0) {
      ogg_int64_t granule = -1;
      const int result = th_decode_packetin(context, &packet, &granule);
      // TH_DUPFRAME repeats the previous picture but still fills a frame's time, so it is returned
      // like a new one.
      if (result != 0 && result != TH_DUPFRAME) continue;  // damaged packet: skip it
      if (granule >= 0) {
        frameIndex = th_granule_frame(context, granule);
        // The granule time is when the frame stops showing; it is due one
        // frame earlier.
        frameTime = th_granule_time(context, granule) - frameDuration;
      } else {
        // Without a granule position the index counts on from the last picture, starting at 0
        // because Open sets -1. At 0.04 s a picture, index 3 is due at 0.12 s.
        ++frameIndex;
        frameTime = frameIndex * frameDuration;
      }
      return true;
    }
    if (got < 0) continue;  // a gap in the data: the next packet follows
    ogg_page page;
    if (sawLastPage || !ReadPage(page)) {
      cutShort = !sawLastPage;
      finished = true;
      return false;
    }
    if (ogg_page_serialno(&page) == stream.serialno) {
      ogg_stream_pagein(&stream, &page);
      if (ogg_page_eos(&page)) sawLastPage = true;
    }
  }
}

void VideoDecoder::Convert(VideoFrame& out) {
  th_ycbcr_buffer planes;
  th_decode_ycbcr_out(context, planes);
  // Shifts from picture to chroma coordinates. With 4:2:0 both are 1, so columns 6 and 7 share
  // chroma sample 3; with 4:2:2 only the columns are halved, with 4:4:4 neither.
  const int hdec = !(info.pixel_fmt & 1);
  const int vdec = !(info.pixel_fmt & 2);
  const int x0 = static_cast<int>(info.pic_x);
  const int y0 = static_cast<int>(info.pic_y);

  out.width = width;
  out.height = height;
  out.index = frameIndex;
  out.time = frameTime;
  out.pixels.resize(static_cast<size_t>(width) * height * 4);
  uint8_t* dst = out.pixels.data();
  for (int row = 0; row < height; ++row) {
    const int y = y0 + row;
    const uint8_t* lum = planes[0].data + static_cast<ptrdiff_t>(y) * planes[0].stride;
    const uint8_t* cb = planes[1].data + static_cast<ptrdiff_t>(y >> vdec) * planes[1].stride;
    const uint8_t* cr = planes[2].data + static_cast<ptrdiff_t>(y >> vdec) * planes[2].stride;
    for (int col = 0; col < width; ++col) {
      const int x = x0 + col;
      // BT.601, studio range.
      const int c = 298 * (lum[x] - 16);
      const int d = cb[x >> hdec] - 128;
      const int e = cr[x >> hdec] - 128;
      // The factors are scaled by 256, and 128 is added to round before the shift. Luma 235 with
      // neutral chroma gives 298 * 219 = 65262, and (65262 + 128) >> 8 = 255. Luma 255 would reach
      // 278, hence the clamp.
      dst[0] = Clamp255((c + 409 * e + 128) >> 8);
      dst[1] = Clamp255((c - 100 * d - 208 * e + 128) >> 8);
      dst[2] = Clamp255((c + 516 * d + 128) >> 8);
      dst[3] = 255;
      dst += 4;
    }
  }
}

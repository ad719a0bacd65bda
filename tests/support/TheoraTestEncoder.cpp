/*
 * Encodes RGBA pictures as Theora video wrapped in Ogg pages. Open prepares the encoder, the file
 * and the header pages, AddFrame passes pictures to Submit one call late, and Close submits the
 * last one with the end mark. Submit converts to planar YCbCr, and WritePages moves finished pages
 * from the Ogg stream to the file. The calls must come in that order, and failures come back as
 * false.
 */
#include "tests/support/TheoraTestEncoder.h"

#include <algorithm>
#include <filesystem>

namespace {

uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// Open can stop halfway, so each resource is checked on its own. A frame still held is not written
// here; only Close does that.
TheoraTestEncoder::~TheoraTestEncoder() {
  if (encoder) th_encode_free(encoder);
  if (streamReady) ogg_stream_clear(&stream);
  if (file) std::fclose(file);
}

bool TheoraTestEncoder::Open(const std::string& path, const Options& opts) {
  options = opts;
  // Theora codes whole 16-pixel blocks, so sizes round up: offset 4 plus width 32 plus 15 is 51,
  // masked to 48.
  frameWidth = (options.pictureX + options.width + 15) & ~15;
  frameHeight = (options.pictureY + options.height + 15) & ~15;

  th_info info;
  th_info_init(&info);
  info.frame_width = static_cast<ogg_uint32_t>(frameWidth);
  info.frame_height = static_cast<ogg_uint32_t>(frameHeight);
  info.pic_width = static_cast<ogg_uint32_t>(options.width);
  info.pic_height = static_cast<ogg_uint32_t>(options.height);
  info.pic_x = static_cast<ogg_uint32_t>(options.pictureX);
  info.pic_y = static_cast<ogg_uint32_t>(options.pictureY);
  info.fps_numerator = static_cast<ogg_uint32_t>(options.fpsNumerator);
  info.fps_denominator = static_cast<ogg_uint32_t>(options.fpsDenominator);
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = options.pixelFormat;
  info.target_bitrate = 0;
  info.quality = options.quality;
  // Six bits count the frames since the last keyframe, enough for the default interval of 64.
  info.keyframe_granule_shift = 6;
  encoder = th_encode_alloc(&info);
  th_info_clear(&info);
  if (!encoder) return false;
  ogg_uint32_t interval = static_cast<ogg_uint32_t>(options.keyframeInterval);
  th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));

  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // The error code only keeps this from throwing: without the folder, fopen fails and Open returns
  // false.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  ogg_stream_init(&stream, 0x4b425654);
  streamReady = true;

  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  bool first = true;
  bool ok = true;
  while (ok && th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    // The identification header must sit alone on the first page.
    if (first) ok = WritePages(true);
    first = false;
  }
  th_comment_clear(&comment);
  // Flushing here ends the header pages, so the first video packet starts on a fresh page, as Ogg
  // Theora requires.
  return ok && WritePages(true);
}

// With flush, a partly filled page goes out too; otherwise packets wait until Ogg has a page
// ready.
bool TheoraTestEncoder::WritePages(bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    if (std::fwrite(page.header, 1, page.header_len, file) != static_cast<size_t>(page.header_len) ||
        std::fwrite(page.body, 1, page.body_len, file) != static_cast<size_t>(page.body_len)) {
      return false;
    }
  }
  return true;
}

// A false result can concern the previous picture, since that is the one encoded here.
bool TheoraTestEncoder::AddFrame(const std::vector<uint8_t>& rgba) {
  if (!encoder || rgba.size() != static_cast<size_t>(options.width) * options.height * 4) return false;
  bool ok = true;
  if (haveHeld) ok = Submit(held, false);
  held = rgba;
  haveHeld = true;
  return ok;
}

bool TheoraTestEncoder::Submit(const std::vector<uint8_t>& rgba, bool last) {
  // 4:2:0 has both low bits clear and halves both directions; 4:2:2 sets only the second bit and
  // halves just the width; 4:4:4 sets both and halves neither.
  const int hdec = !(options.pixelFormat & 1);
  const int vdec = !(options.pixelFormat & 2);
  const int cw = frameWidth >> hdec;
  const int ch = frameHeight >> vdec;
  // The frame starts out black (16, 128, 128), which remains wherever the picture does not reach.
  planes[0].assign(static_cast<size_t>(frameWidth) * frameHeight, 16);
  planes[1].assign(static_cast<size_t>(cw) * ch, 128);
  planes[2].assign(static_cast<size_t>(cw) * ch, 128);
  std::vector<int> sumCb(planes[1].size(), 0), sumCr(planes[1].size(), 0), count(planes[1].size(), 0);

  for (int row = 0; row < options.height; ++row) {
    for (int col = 0; col < options.width; ++col) {
      const uint8_t* p = &rgba[(static_cast<size_t>(row) * options.width + col) * 4];
      const int r = p[0], g = p[1], b = p[2];
      const int x = options.pictureX + col;
      const int y = options.pictureY + row;
      // White gives 56228 >> 8 = 219, plus 16 is 235; black gives 16.
      planes[0][static_cast<size_t>(y) * frameWidth + x] = Clamp255(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
      const size_t c = static_cast<size_t>(y >> vdec) * cw + (x >> hdec);
      sumCb[c] += ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
      sumCr[c] += ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
      ++count[c];
    }
  }
  for (size_t c = 0; c < planes[1].size(); ++c) {
    if (!count[c]) continue;
    // Adding half the count rounds to nearest: a sum of 514 over 4 pixels gives 516 / 4 = 129.
    // Blocks at the picture's edge may average fewer pixels.
    planes[1][c] = Clamp255((sumCb[c] + count[c] / 2) / count[c]);
    planes[2][c] = Clamp255((sumCr[c] + count[c] / 2) / count[c]);
  }

  th_ycbcr_buffer buffer;
  buffer[0] = {frameWidth, frameHeight, frameWidth, planes[0].data()};
  buffer[1] = {cw, ch, cw, planes[1].data()};
  buffer[2] = {cw, ch, cw, planes[2].data()};
  if (th_encode_ycbcr_in(encoder, buffer) != 0) return false;
  // The last flag makes the encoder put the end-of-stream mark on the final packet.
  ogg_packet packet;
  while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) ogg_stream_packetin(&stream, &packet);
  return WritePages(false);
}

bool TheoraTestEncoder::Close() {
  if (!encoder || !file) return false;
  bool ok = true;
  if (haveHeld) ok = Submit(held, true);
  haveHeld = false;
  // The call stands before "&& ok" so that the flush, and the fclose below, run even after a
  // failure.
  ok = WritePages(true) && ok;
  ok = std::fclose(file) == 0 && ok;
  file = nullptr;
  return ok;
}

std::vector<uint8_t> TheoraTestEncoder::Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = 255;
  }
  return pixels;
}

bool TheoraTestEncoder::WriteFile(const std::string& path, const Options& options,
                                  const std::vector<std::vector<uint8_t>>& frames) {
  TheoraTestEncoder encoder;
  if (!encoder.Open(path, options)) return false;
  for (const std::vector<uint8_t>& frame : frames) {
    if (!encoder.AddFrame(frame)) return false;
  }
  return encoder.Close();
}

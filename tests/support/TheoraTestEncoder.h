#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

// Writes small Ogg Theora files from RGBA pictures, for tests and content
// tools. Colours go in as BT.601 studio-range YCbCr; chroma is averaged over
// each subsampled block.
class TheoraTestEncoder {
 public:
  struct Options {
    int width = 32;   // picture size
    int height = 16;
    int pictureX = 0;  // picture offset inside the coded frame (from the top left)
    int pictureY = 0;
    int fpsNumerator = 24;
    int fpsDenominator = 1;
    th_pixel_fmt pixelFormat = TH_PF_420;
    int quality = 63;
    int keyframeInterval = 64;
  };

  TheoraTestEncoder() = default;
  ~TheoraTestEncoder();
  TheoraTestEncoder(const TheoraTestEncoder&) = delete;
  TheoraTestEncoder& operator=(const TheoraTestEncoder&) = delete;

  // Creates missing parent folders.
  bool Open(const std::string& path, const Options& options);
  // One picture of width x height x 4 bytes, rows from the top.
  bool AddFrame(const std::vector<uint8_t>& rgba);
  // Writes the held frame as the last one and closes the file.
  bool Close();

  // A picture filled with one colour.
  static std::vector<uint8_t> Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b);
  // Writes `frames` in one go.
  static bool WriteFile(const std::string& path, const Options& options,
                        const std::vector<std::vector<uint8_t>>& frames);

 private:
  bool Submit(const std::vector<uint8_t>& rgba, bool last);
  bool WritePages(bool flush);

  Options options;
  FILE* file = nullptr;
  th_enc_ctx* encoder = nullptr;
  ogg_stream_state stream{};
  bool streamReady = false;
  int frameWidth = 0;
  int frameHeight = 0;
  std::vector<uint8_t> planes[3];
  std::vector<uint8_t> held;  // frames go out one behind, so the last gets the end flag
  bool haveHeld = false;
};

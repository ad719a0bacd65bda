#pragma once
#include <cstdint>
#include <vector>

// One decoded picture: width x height pixels, four bytes each (R, G, B, A = 255),
// rows from the top.
class VideoFrame {
 public:
  const uint8_t* Buffer() const { return pixels.data(); }
  int Width() const { return width; }
  int Height() const { return height; }
  // Frame number in the stream, counted from 0.
  int64_t Index() const { return index; }
  // When the frame is due, in seconds of playback time.
  double Time() const { return time; }

  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  int64_t index = 0;
  double time = 0.0;
};

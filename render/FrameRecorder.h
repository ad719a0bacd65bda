#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "render/FramePlan.h"

struct RecordedBatch {
  std::vector<SpriteInstance> records;
  std::string textureName;  // texture of the batch's first sprite
};

struct RecordedFrame {
  float frameTime = 0.0f;
  float cameraX = 0.0f;  // element 3 of the camera matrix (negated camera x)
  float cameraY = 0.0f;  // element 7
  std::vector<RecordedBatch> batches;
};

// The recorded layer batches, oldest first. Recording is capped so a
// forgotten recording cannot eat all memory: past the cap the oldest frame is
// dropped.
class FrameRecorder {
 public:
  static constexpr size_t kDefaultMaxFrames = 10 * 60 * 60;  // ten minutes at 60 frames a second

  void OpenFrame(float dt, float cameraX, float cameraY);
  // Adds a batch to the newest frame (opening one if none is open).
  void RecordBatch(const SpriteInstance* records, size_t n, const std::string& textureName, float cameraX,
                   float cameraY);
  bool Empty() const { return frames.empty(); }
  size_t Size() const { return frames.size(); }
  RecordedFrame& Front() { return frames.front(); }
  RecordedFrame& Back() { return frames.back(); }
  void PopFront() { frames.pop_front(); }
  void Clear() { frames.clear(); }

  size_t maxFrames = kDefaultMaxFrames;

 private:
  std::deque<RecordedFrame> frames;
};

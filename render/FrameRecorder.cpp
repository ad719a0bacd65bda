/*
 * Keeps a queue of frames: new ones join at the back, and the oldest leave once `maxFrames` is
 * exceeded, where 0 means no cap. Batches are copied into the newest frame.
 */
#include "render/FrameRecorder.h"

void FrameRecorder::OpenFrame(float dt, float cameraX, float cameraY) {
  RecordedFrame frame;
  frame.frameTime = dt;
  frame.cameraX = cameraX;
  frame.cameraY = cameraY;
  frames.push_back(std::move(frame));
  while (maxFrames > 0 && frames.size() > maxFrames) frames.pop_front();
}

void FrameRecorder::RecordBatch(const SpriteInstance* records, size_t n, const std::string& textureName,
                                float cameraX, float cameraY) {
  // Recording can be switched on between a frame's update and its drawing.
  if (frames.empty()) OpenFrame(0.0f, cameraX, cameraY);
  RecordedFrame& frame = frames.back();
  // Each batch overwrites the camera, so the frame keeps that of its last batch.
  frame.cameraX = cameraX;
  frame.cameraY = cameraY;
  frame.batches.push_back(RecordedBatch{std::vector<SpriteInstance>(records, records + n), textureName});
}

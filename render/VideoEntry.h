#pragma once
#include <cstdint>
#include <vector>

class SpriteComponent;
class VideoClip;

// One movie shown on a sprite: the clip that decodes it and the newest frame,
// which the render system copies into the sprite's texture.
struct VideoEntry {
  SpriteComponent* sprite = nullptr;  // owned by the "Video" object
  unsigned int texture = 0;           // the render system's texture name, 0 for none
  VideoClip* clip = nullptr;          // owned by the video player
  // Clip width x height x 4 bytes (RGBA, rows from the top); empty until the
  // texture is made or the first frame arrives.
  std::vector<uint8_t> frameBuffer;
  // Set when frameBuffer holds a frame the texture has not received yet; the
  // render system clears it after the upload.
  bool textureDirty = false;
};

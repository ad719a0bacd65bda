#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Matrix4.h"
#include "engine/Singleton.h"
#include "engine/Vector2D.h"
#include "platform/VideoPlayer.h"
#include "render/VideoEntry.h"

// Plays movie files onto sprites: one entry per file, each update copies the
// due frame of every clip into its entry's buffer for the renderer to upload.
class VideoManager : public Singleton<VideoManager> {
 public:
  static VideoManager& Instance();
  virtual ~VideoManager();

  VideoEntry* CreateVideo(const std::string& file, const Vector2D& position, const Vector2D& scale);
  void Update(float dt);
  void Clear();

  // Makes the nameless "Video" object (tag 12) with a sprite whose model matrix
  // is `model` and texture name `file`, and returns the sprite. Installed by the
  // object model; without it the entry has no sprite.
  std::function<SpriteComponent*(const std::string& file, const Matrix4& model)> createSprite;
  // The render system's video texture maker: allocates entry.frameBuffer and
  // makes entry.texture (reporting its own failure). Without it the buffer is
  // allocated at the first frame.
  std::function<void(VideoEntry& entry)> createTexture;
  // Lets the entry's texture go when Clear drops the entry (its sprite is no
  // longer drawn then).
  std::function<void(VideoEntry& entry)> releaseTexture;

  // The renderer's video pass reads the entries directly.
  std::unordered_map<std::string, std::unique_ptr<VideoEntry>> clips;
  std::unique_ptr<VideoPlayer> theora;

 private:
  friend class Singleton<VideoManager>;
  VideoManager();
  void DropClip(VideoEntry& entry);
};

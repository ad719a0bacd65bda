/*
 * Keeps one entry per movie file and carries decoded frames from the player into the entries'
 * buffers. CreateVideo joins clip, sprite and texture through the installed callbacks; Update then
 * copies the frames that are due and marks them for upload before it moves the player on by dt.
 */
#include "render/VideoManager.h"

#include <cstring>

VideoManager& VideoManager::Instance() {
  static VideoManager instance;
  return instance;
}

VideoManager::VideoManager() : theora(std::make_unique<VideoPlayer>(1)) {}

VideoManager::~VideoManager() {
  // The clips belong to the player: drop the entries that point at them first.
  clips.clear();
  theora.reset();
}

VideoEntry* VideoManager::CreateVideo(const std::string& file, const Vector2D& position,
                                      const Vector2D& scale) {
  auto entry = std::make_unique<VideoEntry>();
  if (theora) entry->clip = theora->CreateClip(file);
  const int width = entry->clip ? entry->clip->Width() : 0;
  const int height = entry->clip ? entry->clip->Height() : 0;

  Matrix4 model;
  // A 640 x 360 clip at scale 0.5 gives a 320 x 180 sprite; without a clip both sides are 0.
  model.At(0, 0) = static_cast<float>(width) * scale.x;
  model.At(1, 1) = static_cast<float>(height) * scale.y;
  model.At(0, 3) = position.x;
  model.At(1, 3) = position.y;
  model.At(2, 2) = 0.0f;
  if (createSprite) entry->sprite = createSprite(file, model);

  VideoEntry* result = entry.get();
  std::unique_ptr<VideoEntry>& slot = clips[file];
  // Asking for the same file again replaces its entry, so pointers returned for it earlier are no
  // longer valid.
  if (slot) DropClip(*slot);
  slot = std::move(entry);
  if (createTexture) createTexture(*result);
  return result;
}

void VideoManager::Update(float dt) {
  if (!theora) return;
  for (auto& [file, entry] : clips) {
    if (!entry->clip) continue;
    const VideoFrame* frame = entry->clip->NextFrame();
    if (!frame) continue;
    const size_t bytes = static_cast<size_t>(entry->clip->Width()) * entry->clip->Height() * 4;
    if (entry->frameBuffer.size() != bytes) entry->frameBuffer.resize(bytes);
    // A frame with fewer bytes than the clip's size is not copied, as that would read past its
    // end.
    if (frame->pixels.size() >= bytes) std::memcpy(entry->frameBuffer.data(), frame->Buffer(), bytes);
    entry->textureDirty = true;
    // The frame leaves the queue only after its pixels were copied.
    entry->clip->PopFrame();
  }
  theora->Update(dt);
}

void VideoManager::DropClip(VideoEntry& entry) {
  // A movie nobody shows any more lets its decoder and queued frames go.
  if (theora && entry.clip) theora->DestroyClip(entry.clip);
  // The null makes a second DropClip do nothing and lets Update pass over the entry.
  entry.clip = nullptr;
}

void VideoManager::Clear() {
  for (auto& [file, entry] : clips) {
    DropClip(*entry);
    if (releaseTexture) releaseTexture(*entry);
  }
  clips.clear();
}

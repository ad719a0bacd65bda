// Video textures and the video manager's hooks.
#include "engine/ObjectTag.h"
#include "render/GLRenderSystem.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Logger.h"
#include "render/SpriteComponent.h"
#include "render/Texture.h"
#include "render/VideoEntry.h"
#include "render/VideoManager.h"

void GLRenderSystem::CreateVideoTexture(VideoEntry& entry) {
  const int w = entry.clip ? entry.clip->Width() : 0;
  const int h = entry.clip ? entry.clip->Height() : 0;
  // Four bytes per pixel, zero-filled: a 640 by 360 clip gets 921600 bytes. Both sizes are widened
  // to size_t before multiplying, so the product is not computed in int, where it could overflow.
  if (w > 0 && h > 0) entry.frameBuffer.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  Texture* texture = CreateTextureFromPixels(w, h, entry.frameBuffer.empty() ? nullptr : entry.frameBuffer.data(), false);
  if (!texture) {
    KB_LOG(LOG_ERROR, "CREATE VIDEO TEXTURE FAIL!");
    return;  // the entry keeps no texture and is skipped by the upload
  }
  // Creating again for the same entry has to release the earlier texture first, because the
  // assignment below overwrites the map's pointer to it.
  auto old = videoTextures.find(&entry);
  if (old != videoTextures.end()) ReleaseTexture(old->second);
  videoTextures[&entry] = texture;
  entry.texture = texture->GLName();
  if (entry.sprite) entry.sprite->texture = texture;
}

void GLRenderSystem::ReleaseVideoTexture(const VideoEntry& entry) {
  // The map is keyed by the entry's address, so this needs the very object that was given to
  // CreateVideoTexture, not a copy. An entry without a texture is left alone, so a repeated call
  // does nothing.
  const auto it = videoTextures.find(&entry);
  if (it == videoTextures.end()) return;
  ReleaseTexture(it->second);
  videoTextures.erase(it);
}

Texture* GLRenderSystem::VideoTexture(const VideoEntry* entry) const {
  auto it = videoTextures.find(entry);
  return it == videoTextures.end() ? nullptr : it->second;
}

void GLRenderSystem::UploadVideoFrames() {
  for (auto& [file, entry] : VideoManager::Instance().clips) {
    if (!entry || entry->frameBuffer.empty()) continue;
    const Texture* texture = VideoTexture(entry.get());
    // No texture (its creation failed, or no GL): nothing to upload into.
    if (!texture || entry->texture == 0) continue;
    const size_t bytes = static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4;
    // The byte count comes from the texture, not from the buffer: with a shorter buffer the upload
    // would read past its end, so that clip is skipped.
    if (entry->frameBuffer.size() < bytes) continue;
    UpdateTexturePixels(texture, entry->frameBuffer.data());
    entry->textureDirty = false;
  }
}

void GLRenderSystem::HookVideo() {
  VideoManager::Instance().createSprite = [](const std::string& file, const Matrix4& model) -> SpriteComponent* {
    GameObjectFactory& factory = GameObjectFactory::Instance();
    // The object would belong to no state, and nobody would ever free it.
    if (factory.objectLists.empty()) {
      KB_LOG(LOG_ERROR, "No sprite for the video \"" << file << "\": no state holds objects");
      return nullptr;
    }
    GameObject* object = factory.CreateFromComponents({"SpriteComponent", "TransformComponent"});
    object->name = "Video";
    object->tag = ObjectTag::Video;
    SpriteComponent* sprite = object->GetComponent<SpriteComponent>();
    if (!sprite) return nullptr;
    // Not linked to the transform: the model matrix is the world matrix.
    sprite->modelView = model;
    // This sets the name only; CreateVideoTexture puts the texture pointer into a sprite, through
    // entry.sprite.
    sprite->textureName = file;
    return sprite;
  };
  // These two hooks capture this renderer, so UnhookVideo has to run before it is destroyed; the
  // upload hook below gets its renderer as an argument instead.
  VideoManager::Instance().createTexture = [this](VideoEntry& entry) { CreateVideoTexture(entry); };
  VideoManager::Instance().releaseTexture = [this](VideoEntry& entry) { ReleaseVideoTexture(entry); };
  videoUpload = [](GLRenderSystem& rs) { rs.UploadVideoFrames(); };
  videoHooked = true;
}

void GLRenderSystem::UnhookVideo() {
  VideoManager::Instance().createSprite = nullptr;
  VideoManager::Instance().createTexture = nullptr;
  VideoManager::Instance().releaseTexture = nullptr;
  videoUpload = nullptr;
  videoHooked = false;
}

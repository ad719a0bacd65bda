#include "flow/VideoState.h"

#include "engine/AudioManager.h"
#include "engine/InputManager.h"
#include "engine/Logger.h"
#include "flow/StateFactory.h"
#include "flow/StateManager.h"
#include "platform/VideoClip.h"
#include "render/SpriteRegistry.h"
#include "render/VideoEntry.h"
#include "render/VideoManager.h"

namespace {
constexpr const char* kMovie = "Resources/Video/InGameMovie.ogv";
constexpr const char* kMovieSound = "Resources/Video/InGameAudio.ogg";
// Keys still held from the splash screens must not end the movie at once.
constexpr float kProtectedTime = 0.1f;

// Any key or mouse button held, no latch taken.
bool AnyKeyHeld() { return InputManager::Instance().AnyKeyDown(); }
}  // namespace

VideoState::~VideoState() = default;

void VideoState::Init() {
  // The layer first, so the movie's sprite goes into it.
  if (spriteLayer.capacity() < 1024) spriteLayer.reserve(1024);
  SpriteRegistry::Instance().AddLayer(spriteLayer);
  video = VideoManager::Instance().CreateVideo(kMovie, Vector2D(0.0f, 0.0f), Vector2D(1.0f, 1.0f));
  // The player has reported a file it cannot play; its clip is done at once.
  if (!video || !video->clip) KB_LOG(LOG_ERROR, "The intro movie \"" << kMovie << "\" cannot be shown: skipped");
  AudioManager::Instance().PlayMusic(kMovieSound, 0.5f);
}

void VideoState::Free() {
  SpriteRegistry::Instance().RemoveLayer(spriteLayer);
  VideoManager::Instance().Clear();
  video = nullptr;
}

void VideoState::Update(float dt) {
  VideoManager::Instance().Update(dt);
  const bool clipDone = !video || !video->clip || video->clip->IsDone();
  if (clipDone || (elapsed > kProtectedTime && AnyKeyHeld())) {
    // Deletes this state: nothing of it may be touched afterwards.
    StateManager::Instance().ChangeState(StateFactory::Instance().Create("MainMenuState"));
    return;
  }
  elapsed += dt;
}

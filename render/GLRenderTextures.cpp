// Textures: upload, mipmaps on demand, decoding on workers, letting GL storage go and taking it back.
#include "render/GLRenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Logger.h"
#include "platform/Clock.h"
#include "platform/PathResolver.h"
#include "render/SpriteComponent.h"
#include "render/SpriteRegistry.h"
#include "render/Texture.h"
#include "render/TextureDecoder.h"

// ---------------------------------------------------------------- textures

Texture* GLRenderSystem::CreateTextureFromPixels(int width, int height, const uint8_t* rgba, bool mipmaps) {
  if (width <= 0 || height <= 0) return nullptr;
  if (!glReady) return new Texture(0, width, height);
  const uint32_t name = UploadPixels(width, height, rgba, mipmaps);
  if (!name) return nullptr;
  auto* texture = new Texture(name, width, height);
  texture->SetMipmapped(mipmaps);
  return texture;
}

uint32_t GLRenderSystem::UploadPixels(int width, int height, const uint8_t* rgba, bool mipmaps) {
  Changed();
  GLuint name = 0;
  glGenTextures(1, &name);
  if (!name) return 0;
  glBindTexture(GL_TEXTURE_2D, name);
  while (glGetError() != GL_NO_ERROR) {
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (glGetError() != GL_NO_ERROR) {
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    return 0;
  }
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

void GLRenderSystem::WarmUp() {
  if (!glReady) return;
  // The driver builds its mipmap code on first use, for each mix of
  // power-of-two and other sides: made once here, at start-up, instead of
  // inside the first menu's or level's load.
  const int sizes[][2] = {{64, 64}, {48, 40}, {64, 40}, {40, 64}};
  std::vector<uint8_t> px(64 * 64 * 4, 128);
  for (const auto& s : sizes) {
    const GLuint name = UploadPixels(s[0], s[1], px.data(), true);
    glDeleteTextures(1, &name);
  }
  glFinish();
}

void GLRenderSystem::MakeMipmaps(const Texture* texture) {
  Changed();
  if (!glReady || !texture->GLName()) return;
  const int64_t start = PerfCounter();
  glBindTexture(GL_TEXTURE_2D, texture->GLName());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  texture->SetMipmapped(true);
  pictureWork.mipmapMs += ElapsedMs(start);
  ++pictureWork.mipmaps;
  const size_t bytes = texture->StoredBytes() * 3 / 4;  // its kept level
  pictureWork.mipmapBytes += bytes;
  NotePictureWork("mip", *texture, bytes);
}

void GLRenderSystem::NotePictureWork(const char* what, const Texture& texture, size_t bytes) {
  if (pictureWork.pictures.size() < 16)
    pictureWork.pictures.push_back(std::string(what) + " " + texture.Source() + " " + std::to_string(bytes >> 10) + "K");
}

GLRenderSystem::PictureWork GLRenderSystem::TakePictureWork() {
  PictureWork work = std::move(pictureWork);
  pictureWork = {};
  return work;
}

void GLRenderSystem::EvictTexture(Texture* texture) {
  Changed();
  DropDecode(texture);
  if (!glReady || !texture || !texture->Resident() || texture->Source().empty()) return;
  const GLuint name = texture->GLName();
  if (name) glDeleteTextures(1, &name);
  texture->SetGLName(0);
  texture->SetResident(false);
  texture->SetMipmapped(false);
  texture->SetStoredLevel(0);
}

bool GLRenderSystem::Restore(Texture* texture) {
  if (!texture || texture->Resident()) return true;
  const int64_t start = PerfCounter();
  Prefetch(texture);
  TextureDecoder::Result picture;
  int level = 0;
  const auto pending = pendingDecodes.find(texture);
  if (pending != pendingDecodes.end()) {
    const int64_t waited = PerfCounter();
    picture = pending->second.picture.get();
    pictureWork.waitMs += ElapsedMs(waited);
    level = pending->second.level;
    pendingDecodes.erase(pending);
  }
  bool ok = false;
  if (picture.ok && picture.width == Texture::LevelSide(texture->Width(), level) &&
      picture.height == Texture::LevelSide(texture->Height(), level)) {
    const int64_t uploading = PerfCounter();
    const uint32_t name = UploadPixels(picture.width, picture.height, picture.pixels.data(), false);
    pictureWork.uploadMs += ElapsedMs(uploading);
    ++pictureWork.uploads;
    pictureWork.uploadBytes += picture.pixels.size();
    NotePictureWork("up", *texture, picture.pixels.size());
    texture->SetGLName(name);
    texture->SetStoredLevel(level);
    texture->SetCoverage(picture.content, picture.opaque);
    ok = name != 0;
  }
  // A file that changed, went away or does not decode draws as nothing
  // rather than being tried every frame.
  texture->SetResident(true);
  if (!ok) {
    texture->SetStoredLevel(0);
    KB_LOG(LOG_ERROR, "Texture \"" << texture->Source() << "\": "
                                  << (picture.reason.empty() ? "could not be loaded" : picture.reason));
  }
  totalTextureLoadTime += ElapsedMs(start);
  return ok;
}

void GLRenderSystem::UpdateTexturePixels(const Texture* texture, const uint8_t* rgba) {
  Changed();
  if (!glReady || !texture || !texture->GLName() || !rgba) return;
  glBindTexture(GL_TEXTURE_2D, texture->GLName());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GLRenderSystem::ReleaseTexture(Texture* texture) {
  Changed();
  if (!texture) return;
  DropDecode(texture);
  std::erase(showingSoon, texture);
  shownOverCover.erase(texture);
  if (glReady && texture->GLName()) {
    const GLuint name = texture->GLName();
    glDeleteTextures(1, &name);
  }
  delete texture;
}

Texture* GLRenderSystem::LoadTexture(const std::string& fileName) {
  const int64_t start = PerfCounter();
  Texture* texture = nullptr;
  const auto resolved = PathResolver::Instance().Resolve(fileName);
  if (resolved) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    std::string reason;
    if (glReady) {
      // The file is read once, here: its picture starts decoding on a
      // worker while the level goes on being built, and is uploaded when
      // it is first drawn (let go if the next frames do not draw it).
      std::vector<uint8_t> bytes;
      if (Texture::ReadSize(*resolved, bytes, w, h, reason)) {
        texture = new Texture(0, w, h);
        texture->SetSource(fileName);
        texture->SetResident(false);
        texture->SetFileBytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
        DecodeAtLookup(texture);
      }
    } else if (Texture::DecodeFile(*resolved, pixels, w, h, reason)) {
      texture = CreateTextureFromPixels(w, h, pixels.data(), false);
      if (texture) texture->SetSource(fileName);
    }
    if (!texture && !reason.empty()) KB_LOG(LOG_ERROR, "Texture \"" << fileName << "\": " << reason);
  }
  totalTextureLoadTime += ElapsedMs(start);
  return texture;
}

void GLRenderSystem::Prefetch(Texture* texture) {
  if (!glReady || !texture || texture->Resident()) return;
  // Kept at the coarsest level this frame's draws allow, never below one texel.
  int level = texture->FinestLevelDrawn();
  while (level > 0 && texture->Width() >> level == 0 && texture->Height() >> level == 0) --level;
  const auto pending = pendingDecodes.find(texture);
  if (pending == pendingDecodes.end()) {
    StartDecode(texture, level, true);
    return;
  }
  PendingDecode& p = pending->second;
  p.frame = drawnFrames;  // wanted by this frame
  const bool fromLookup = p.lookupBytes > 0;
  p.lookupBytes = 0;
  if (!fromLookup || (p.level >= level && p.state->load() != TextureDecoder::kQueued)) return;
  // The lookup's picture, now drawn: one not started yet goes first, at the
  // drawn level; one under way is shrunk to it after.
  if (TextureDecoder::Cancel(p.state)) {
    StartDecode(texture, level, true);
  } else if (p.level < level) {
    TextureDecoder::State state = TextureDecoder::NewState();
    p.picture = decoder.Shrink(std::move(p.picture), level - p.level, state);
    p.state = std::move(state);
    p.level = level;
  }
}

void GLRenderSystem::DecodeAtLookup(Texture* texture) {
  if (glReady && texture && !texture->Resident() && !pendingDecodes.count(texture)) StartDecode(texture, 0, false);
}

void GLRenderSystem::StartDecode(Texture* texture, int level, bool urgent) {
  const size_t bytes = static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4;
  if (!urgent) {
    size_t held = bytes;
    for (const auto& [t, p] : pendingDecodes) held += p.lookupBytes;
    if (held > kLookupDecodeBytes) return;
  }
  // Bytes read at the lookup need no file: it may have gone since.
  std::string path = texture->Source();
  if (!texture->FileBytes()) {
    const auto resolved = PathResolver::Instance().Resolve(path);
    if (!resolved) return;
    path = *resolved;
  }
  TextureDecoder::State state = TextureDecoder::NewState();
  pendingDecodes[texture] = {decoder.Decode(path, texture->FileBytes(), level, state, urgent, bytes), drawnFrames,
                             level, state, urgent ? 0 : bytes};
  if (urgent) pictureWork.bigDrawnHeld = std::max(pictureWork.bigDrawnHeld, BigDrawnDecodesHeld());
}

namespace {
size_t LevelBytes(const Texture& t, int level) {
  return static_cast<size_t>(Texture::LevelSide(t.Width(), level)) *
         static_cast<size_t>(Texture::LevelSide(t.Height(), level)) * 4;
}
}  // namespace

size_t GLRenderSystem::DecodingBytes() const {
  size_t bytes = 0;
  for (const auto& [t, p] : pendingDecodes) bytes += LevelBytes(*t, p.level);
  return bytes;
}

void GLRenderSystem::DropDecode(const Texture* texture) {
  const auto pending = pendingDecodes.find(texture);
  if (pending == pendingDecodes.end()) return;
  TextureDecoder::Cancel(pending->second.state);
  pendingDecodes.erase(pending);
}

void GLRenderSystem::KeepFineEnough(Texture* texture) {
  // Drawn finer than it is kept (grown past the screen): made again from its
  // file at the level now drawn.
  if (texture->Resident() && texture->GLName() && texture->StoredLevel() > texture->FinestLevelDrawn()) {
    EvictTexture(texture);
  }
  if (!texture->Resident()) Prefetch(texture);
}

void GLRenderSystem::PrepareTextures(const FramePlan& p, size_t firstShown) {
  for (const DrawCommand& c : p.commands) {
    if (c.texture) c.texture->SetOnScreen(false);
  }
  for (size_t i = firstShown; i < p.commands.size(); ++i) {
    const DrawCommand& c = p.commands[i];
    if (c.texture && !c.texture->OnScreen() && CommandOnScreen(c)) c.texture->SetOnScreen(true);
  }
  // Every picture this frame shows for the first time is decoded side by
  // side on the workers; each draw then waits only for its own.
  for (size_t i = firstShown; i < p.commands.size(); ++i) {
    const DrawCommand& c = p.commands[i];
    if (!c.texture || !c.texture->OnScreen()) continue;
    if (c.kind == CommandKind::Tiles || c.kind == CommandKind::Particles || c.kind == CommandKind::Glyphs)
      c.texture->NoteDraw(0, 0.0f);  // full size
    if (WaitsForBigDecode(*c.texture)) continue;  // decoded as it is drawn, after the one before is uploaded
    KeepFineEnough(const_cast<Texture*>(c.texture));
  }
}

int GLRenderSystem::BigDrawnDecodesHeld() const {
  int held = 0;
  for (const auto& [t, p] : pendingDecodes) {
    if (p.lookupBytes == 0 && LevelBytes(*t, p.level) >= kLetGoBytes) ++held;
  }
  return held;
}

bool GLRenderSystem::WaitsForBigDecode(const Texture& texture) const {
  // A big picture is held again by the driver as it is uploaded: two big
  // ones held side by side are the run's highest memory. A big one already
  // asked for goes first.
  return !texture.Resident() && !pendingDecodes.count(&texture) &&
         LevelBytes(texture, texture.FinestLevelDrawn()) >= kLetGoBytes && BigDrawnDecodesHeld() > 0;
}

void GLRenderSystem::LetUnusedPicturesGo() {
  const auto within = [this](uint64_t frame, uint64_t frames) { return frame + frames >= drawnFrames; };
  for (const auto& [name, texture] : SpriteRegistry::Instance().textures) {
    if (!texture || texture->Source().empty()) continue;
    const bool coming = texture->ComingFrame() == drawnFrames;
    if (!texture->Resident()) {
      if (coming) Prefetch(texture);
      continue;
    }
    const bool used = within(texture->ShownFrame(), kUnusedFrames) || within(texture->ComingFrame(), kUnusedFrames) ||
                      (within(texture->SheetFrame(), kUnusedFrames) && within(texture->ShownFrame(), kUnusedSheetFrames));
    const bool longUnused = !within(texture->ShownFrame(), kLongUnusedFrames) && !within(texture->ParkedFrame(), 0);
    if (!used && (texture->StoredBytes() >= kLetGoBytes || longUnused)) EvictTexture(texture);
  }
}

void GLRenderSystem::NoteNear(const SpriteComponent& sprite, int32_t activity, bool coming) const {
  if (activity == 1 && FrameBuilder::Shown(sprite.visible, sprite.alpha, 0, false)) {
    if (coming) sprite.texture->NoteComing(drawnFrames);
    return;
  }
  if (!sprite.GetOwner()) return;
  for (const SpriteComponent* other : sprite.GetOwner()->GetSpriteComponents()) {
    if (other != &sprite && FrameBuilder::Shown(other->visible, other->alpha, 0, false)) {
      sprite.texture->NoteSheet(drawnFrames);
      return;
    }
  }
}

void GLRenderSystem::ShowsSoon(const Texture* texture) const {
  if (texture) texture->NoteComing(drawnFrames);
}

void GLRenderSystem::LetHiddenPicturesGo(const FramePlan& p) {
  const size_t first = std::min(shownFirst, p.commands.size());
  for (size_t i = first; i < p.commands.size(); ++i) {
    const Texture* texture = p.commands[i].texture;
    if (!texture) continue;
    if (texture->OnScreen()) {
      texture->NoteShown(drawnFrames);
    } else {
      texture->NoteParked(drawnFrames);
    }
  }
  LetUnusedPicturesGo();
  // Shown above the cover this frame, a picture stays however it is hidden.
  const uint64_t hidden = coveredDone ? 0 : kHiddenFrames;
  coveredDone = false;
  for (size_t i = 0; i < first; ++i) {
    auto* texture = const_cast<Texture*>(p.commands[i].texture);
    if (texture && texture->Resident() && texture->GLName() && texture->ShownFrame() + hidden < drawnFrames)
      EvictTexture(texture);
  }
}

void GLRenderSystem::DropUndrawnDecodes() {
  // A picture that a whole drawn frame did not need (a pause panel, a later
  // phase of the boss) is not held as pixels: it is decoded again when it is
  // first drawn. The main thread then waits for a worker, without working.
  for (auto it = pendingDecodes.begin(); it != pendingDecodes.end();) {
    if (it->second.frame < drawnFrames) {
      TextureDecoder::Cancel(it->second.state);  // not started: never will
      it = pendingDecodes.erase(it);
    } else {
      it = std::next(it);
    }
  }
  ++drawnFrames;
}

Texture* GLRenderSystem::CreateFontTexture(int width, int height, const uint8_t* rgba) {
  Texture* texture = CreateTextureFromPixels(width, height, rgba, false);
  if (!texture) KB_LOG(LOG_ERROR, "CREATE FONT TEXTURE FAIL!");
  return texture;
}

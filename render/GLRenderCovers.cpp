// Full-screen covers: their pictures made ready first, and what they hide made
// ready under them a little at a time.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "render/GLRenderSystem.h"
#include "render/SpriteComponent.h"
#include "render/Texture.h"

bool GLRenderSystem::RestoreCovers(const FramePlan& p) {
  // From the last command down, as FirstShownCommand judges: the first
  // opaque cover ends the search; everything restored here is drawn.
  bool restored = false;
  for (size_t i = p.commands.size(); i-- > 0;) {
    const DrawCommand& c = p.commands[i];
    if (!IsSpriteDraw(c.kind) || !c.texture) continue;
    bool covers = false;
    for (uint32_t r = c.first; r < c.first + c.count && !covers; ++r) {
      covers = packedSprites[r].origin[3] >= 1.0f && CoversGameArea(packedSprites[r]);
    }
    if (!covers) continue;
    auto* texture = const_cast<Texture*>(c.texture);
    if (!texture->Resident()) {
      KeepFineEnough(texture);
      restored = Restore(texture) || restored;
    }
    if (texture->Opaque() && texture->GLName()) break;
  }
  return restored;
}

bool GLRenderSystem::DecodeDone(const Texture* texture) const {
  const auto pending = pendingDecodes.find(texture);
  return pending != pendingDecodes.end() &&
         pending->second.picture.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void GLRenderSystem::PrepareUnderCover(std::vector<Texture*> soon) {
  prepareUntil = drawnFrames + kPrepareFrames;
  showingSoon = std::move(soon);
}

bool GLRenderSystem::PrepareOne(Texture* texture, bool upload) {
  if (!texture->Resident() && !pendingDecodes.count(texture) && DecodingBytes() >= kPrepareDecodeBytes) return false;
  KeepFineEnough(texture);  // starts its decoding, or keeps it wanted
  if (!upload || !DecodeDone(texture)) return false;
  const bool made = Restore(texture);
  // Counted as shown now, so that being hidden does not let it go again.
  texture->NoteShown(drawnFrames);
  return made;
}

void GLRenderSystem::PrepareIfFirstShown(const SpriteComponent& sprite) {
  if (drawnFrames >= prepareUntil || !sprite.GetOwner()) return;
  for (const SpriteComponent* other : sprite.GetOwner()->GetSpriteComponents()) {
    if (FrameBuilder::Shown(other->visible, other->alpha, 0, false)) return;
  }
  if (std::find(showingSoon.begin(), showingSoon.end(), sprite.texture) == showingSoon.end())
    showingSoon.push_back(sprite.texture);
}

bool GLRenderSystem::PrepareHidden(const FramePlan& p, size_t firstShown, bool uploaded) {
  if (drawnFrames >= prepareUntil) {
    showingSoon.clear();
    return false;
  }
  // One upload or one mipmap build a frame (each costs about a frame's drawing).
  bool worked = uploaded;
  bool missing = false;  // a picture not made yet
  for (size_t i = 0; i < firstShown; ++i) {
    const DrawCommand& c = p.commands[i];
    auto* texture = const_cast<Texture*>(c.texture);
    // Only what would be seen without the cover; parked pictures are never made.
    if (!texture || !CommandOnScreen(c)) continue;
    if (!IsSpriteDraw(c.kind)) texture->NoteDraw(0, 0.0f);  // tiles, particles, text: full size
    if (!texture->Resident()) {
      worked = PrepareOne(texture, !worked) || worked;
      missing = missing || !texture->Resident();
      continue;
    }
    texture->NoteShown(drawnFrames);  // made ready: kept while the cover lasts
    if (worked || !texture->GLName()) continue;
    // The draws of tiles and particles always sample mipmaps.
    if (c.kind == CommandKind::Tiles || c.kind == CommandKind::Particles) texture->RequestMipmaps();
    worked = MipmapsAsDrawn(texture);
  }
  for (Texture* texture : showingSoon) {
    if (!texture) continue;
    if (!texture->Resident()) {
      worked = PrepareOne(texture, !worked) || worked;
      missing = missing || !texture->Resident();
    } else {
      texture->NoteShown(drawnFrames);
    }
  }
  return firstShown > 0 && !worked && !missing;
}

void GLRenderSystem::WarmHidden(const FramePlan& p, size_t firstShown) {
  if (warmedFor == prepareUntil) return;
  if (warmingFor != prepareUntil) {
    warmingFor = prepareUntil;
    warmNext = 0;
  }
  // A quarter of the hidden commands a frame: the driver's work spread over
  // four frames rather than one.
  const size_t from = std::min(warmNext, firstShown);
  const size_t to = std::min(firstShown, from + (firstShown + 3) / 4);
  glViewport(viewportX, TargetRow(viewportY, 1), 1, 1);
  DrawCommands(p, from, to, 0, 0, true);
  ApplyViewport();
  BindRecords(Layout::None, 0);
  warmNext = to;
  if (to < firstShown) return;
  warmedFor = prepareUntil;
  ++hiddenWarms;
}

void GLRenderSystem::NoteShownOverCover(const FramePlan& p, size_t firstShown) {
  std::erase_if(shownOverCover, [this](const auto& entry) { return entry.second + kUnusedFrames < drawnFrames; });
  if (firstShown == 0) return;  // no cover, or nothing under it
  for (size_t i = firstShown; i < p.commands.size(); ++i) {
    const Texture* texture = p.commands[i].texture;
    if (texture && texture->OnScreen()) shownOverCover[texture] = drawnFrames;
  }
}

std::vector<const Texture*> GLRenderSystem::ShownOverCover() const {
  std::vector<const Texture*> shown;
  for (const auto& [texture, frame] : shownOverCover) {
    if (frame + kUnusedFrames >= drawnFrames) shown.push_back(texture);
  }
  return shown;
}

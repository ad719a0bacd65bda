// Gathering: the owners' activity states and the layers' and debug rectangles' draw data.
#include "render/GLRenderSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/TransformComponent.h"
#include "render/DebugRectComponent.h"
#include "render/SpriteComponent.h"
#include "render/Texture.h"

void GLRenderSystem::UpdateActivity() {
  GameObjectFactory& factory = GameObjectFactory::Instance();
  if (!factory.objectLists.empty() && factory.objectLists.back()) {
    for (GameObject* object : *factory.objectLists.back()) object->activity = 3;
  }
  const ViewRect view = ViewRect::FromGlobals();
  // The world matrices are kept for the gathering, which takes them unless
  // something moved in between (the sprites' own updates may).
  worlds.resize(spriteLayers.size());
  for (size_t l = 0; l < spriteLayers.size(); ++l) {
    std::vector<SpriteWorld>& kept = worlds[l];
    kept.clear();
    if (!spriteLayers[l]) continue;
    for (const SpriteComponent* sprite : *spriteLayers[l]) {
      kept.push_back({sprite, Matrix4()});
      const Matrix4& world = sprite->GetWorldMatrix(kept.back().world);
      GameObject* owner = sprite->GetOwner();
      if (owner) owner->activity = FrameBuilder::SpriteActivity(world, owner->activity, view);
    }
  }
  worldsStamp = TransformComponent::Changes();
  worldsKept = true;
  Matrix4 world;
  for (const DebugRectComponent* rect : debugRects) {
    GameObject* owner = rect->GetOwner();
    if (owner) owner->activity = FrameBuilder::DebugRectActivity(rect->GetWorldMatrix(world), view);
  }
}

namespace {

// How coarse a level of the texture's mipmap chain may be kept for this draw:
// the sampler's nearest level for it, or for the same cell drawn as large as
// the screen (a panel scaling up to its size), whichever is finer. The
// sampler's texels a pixel are, whatever the rotation, at least the root
// mean square of the two axes'; a small margin keeps the level at or under
// the one it picks.
int LevelKeptFor(float texelsX, float texelsY, float pixelsX, float pixelsY, uint32_t screenW, uint32_t screenH) {
  auto nearest = [](float a, float b) {
    const float rho = std::sqrt((a * a + b * b) / 2.0f);
    constexpr float kMargin = 0.15f;
    return rho > 1.0f ? std::max(0, static_cast<int>(std::floor(std::log2(rho) + 0.5f - kMargin))) : 0;
  };
  constexpr int kUnbounded = 30;
  const int drawn = pixelsX > 0.0f && pixelsY > 0.0f ? nearest(texelsX / pixelsX, texelsY / pixelsY) : kUnbounded;
  if (!screenW || !screenH) return 0;
  return std::min(drawn, nearest(texelsX / static_cast<float>(screenW), texelsY / static_cast<float>(screenH)));
}

// Notes on the texture how this sprite samples it: the level it may be kept
// at, and its texels a pixel along the axis that shows the most (mipmaps are
// made once that leaves the kept level).
void NoteDraw(const SpriteComponent& sprite, const Matrix4& world, const float pixelsPerUnit[2], uint32_t screenW,
              uint32_t screenH) {
  const Texture* t = sprite.texture;
  const float texelsX = static_cast<float>(t->Width()) * std::fabs(sprite.uvSize.x);
  const float texelsY = static_cast<float>(t->Height()) * std::fabs(sprite.uvSize.y);
  const float pixelsX = std::hypot(world.m[0], world.m[4]) * pixelsPerUnit[0];
  const float pixelsY = std::hypot(world.m[1], world.m[5]) * pixelsPerUnit[1];
  const float most = std::max(pixelsX > 0.0f ? texelsX / pixelsX : 0.0f, pixelsY > 0.0f ? texelsY / pixelsY : 0.0f);
  t->NoteDraw(LevelKeptFor(texelsX, texelsY, pixelsX, pixelsY, screenW, screenH), most);
}

SpriteDraw MakeDraw(const SpriteComponent& sprite, const Matrix4& world, const float* pixelsPerUnit, uint32_t screenW,
                    uint32_t screenH) {
  SpriteDraw d;
  d.record = sprite.InstanceRecord(world);
  d.texture = sprite.texture;
  d.textureName = &sprite.textureName;
  d.visible = sprite.visible;
  d.afterEffect = sprite.afterEffect;
  if (const GameObject* owner = sprite.GetOwner()) {
    d.ownerTag = owner->tag;
    d.ownerActivity = owner->activity;
  }
  if (pixelsPerUnit && sprite.texture) NoteDraw(sprite, world, pixelsPerUnit, screenW, screenH);
  return d;
}

}  // namespace

const float* GLRenderSystem::PixelsPerUnit() {
  if (!glReady) return nullptr;  // no sampling, no mipmaps
  pixelsPerUnit[0] = std::fabs(projection[0]) * static_cast<float>(viewportW) / 2.0f;
  pixelsPerUnit[1] = std::fabs(projection[5]) * static_cast<float>(viewportH) / 2.0f;
  return pixelsPerUnit;
}

void GLRenderSystem::GatherLayers() {
  const float* scale = PixelsPerUnit();
  const bool reuse = worldsKept && worldsStamp == TransformComponent::Changes();
  worldsKept = false;
  const FrameContext frame = FrameContext::FromGlobals();
  layerDraws.resize(spriteLayers.size());
  for (size_t l = 0; l < spriteLayers.size(); ++l) {
    layerDraws[l].clear();
    if (!spriteLayers[l]) continue;
    SortLayer(*spriteLayers[l], reuse && l < worlds.size() ? &worlds[l] : nullptr);
    GatherShown(*spriteLayers[l], layerDraws[l], scale, frame.inEditor, frame.view);
  }
}

void GLRenderSystem::SortLayer(std::vector<SpriteComponent*>& layer, const std::vector<SpriteWorld>* kept) {
  // The world matrices in layer order: the activity pass's where they still hold.
  const size_t n = layer.size();
  layerWorlds.resize(n);
  for (size_t i = 0; i < n; ++i) {
    SpriteComponent* sprite = layer[i];
    if (kept && i < kept->size() && (*kept)[i].sprite == sprite) {
      layerWorlds[i] = (*kept)[i].world;
    } else {
      sprite->GetWorldMatrix(layerWorlds[i]);
    }
  }
  // The layer stays sorted in place between frames, so it is most often in
  // order already; otherwise a stable sort of its indices gives the order a
  // stable sort of the sprites would.
  auto before = [&](size_t a, size_t b) {
    return FrameBuilder::SortsBefore(layerWorlds[a].m[11], layer[a]->texture, layerWorlds[b].m[11], layer[b]->texture);
  };
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = !before(i, i - 1);
  if (sorted) return;
  layerOrder.resize(n);
  for (size_t i = 0; i < n; ++i) layerOrder[i] = static_cast<uint32_t>(i);
  std::stable_sort(layerOrder.begin(), layerOrder.end(), before);
  sortedSprites.resize(n);
  sortedWorlds.resize(n);
  for (size_t i = 0; i < n; ++i) {
    sortedSprites[i] = layer[layerOrder[i]];
    sortedWorlds[i] = layerWorlds[layerOrder[i]];
  }
  layer.swap(sortedSprites);
  layerWorlds.swap(sortedWorlds);
}

void GLRenderSystem::GatherShown(const std::vector<SpriteComponent*>& layer, std::vector<SpriteDraw>& draws,
                                 const float* scale, bool inEditor, const ViewRect& view) {
  // Only drawn sprites get a draw. The frame builder ends a batch at a hidden
  // sprite of another texture and places tiles and particles by its depth, so
  // the first such sprite after each drawn one keeps a bare stand-in: the
  // frame comes out as it did with every sprite listed.
  bool batchOpen = false;  // a drawn sprite came before, and no hidden one ended its batch
  const Texture* batchTexture = nullptr;
  for (size_t i = 0; i < layer.size(); ++i) {
    const SpriteComponent& sprite = *layer[i];
    const GameObject* owner = sprite.GetOwner();
    const int32_t activity = owner ? owner->activity : 0;
    if (!FrameBuilder::Shown(sprite.visible, sprite.alpha, activity, inEditor)) {
      // Pictures near the view still learn how they will be drawn.
      if (scale && sprite.texture && activity <= 1) {
        NoteDraw(sprite, layerWorlds[i], scale, viewportW, viewportH);
        if (layerWorlds[i].m[10] == 1.0f)
          NoteNear(sprite, activity, FrameBuilder::NearView(layerWorlds[i], kComingBand, view));
        if (layerWorlds[i].m[10] == 1.0f && activity == 0) PrepareIfFirstShown(sprite);
      }
      if (batchOpen && sprite.texture != batchTexture) {
        SpriteDraw& stand = draws.emplace_back();
        stand.record.world[11] = layerWorlds[i].m[11];
        stand.texture = sprite.texture;
        stand.textureName = &sprite.textureName;
        stand.visible = false;
        stand.ownerActivity = activity;
        batchOpen = false;
      }
      continue;
    }
    draws.push_back(MakeDraw(sprite, layerWorlds[i], scale, viewportW, viewportH));
    batchOpen = true;
    batchTexture = sprite.texture;
  }
}

void GLRenderSystem::GatherDebugRects() {
  rectDraws.clear();
  rectDraws.reserve(debugRects.size());
  Matrix4 world;
  const float* scale = PixelsPerUnit();
  for (const DebugRectComponent* rect : debugRects) {
    const SpriteDraw d = MakeDraw(*rect, rect->GetWorldMatrix(world), scale, viewportW, viewportH);
    rectDraws.push_back({d.record, d.texture, d.visible, d.ownerActivity});
  }
}

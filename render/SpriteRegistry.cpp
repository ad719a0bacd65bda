/*
 * Sits between the game's sprites and the renderer, which holds the layers, and keeps the texture
 * cache keyed by file name. Removals made during an open batch wait in one list; adding a sprite,
 * adding or removing a layer and freeing textures apply them first, so none of these works on a
 * layer with departed sprites. Without a renderer there are no layers to change and lookups find
 * only what is already cached.
 */
#include "render/SpriteRegistry.h"

#include <algorithm>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/Logger.h"
#include "engine/ObjectTag.h"
#include "engine/RemovalBatch.h"
#include "engine/ListRemoval.h"
#include "render/DebugRectComponent.h"
#include "render/GLRenderSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteComponent.h"
#include "render/Texture.h"

SpriteRegistry& SpriteRegistry::Instance() {
  static SpriteRegistry instance;
  return instance;
}

void SpriteRegistry::AddSprite(SpriteComponent* sprite) {
  // A sprite removed and added again within one batch would otherwise lose its new entry too,
  // since a removal takes every occurrence in the layer.
  ApplyRemovals();
  // A null newest layer drops the sprite; it does not fall back to an older layer.
  if (!renderer || renderer->spriteLayers.empty() || !renderer->spriteLayers.back()) return;
  renderer->spriteLayers.back()->push_back(sprite);
}

void SpriteRegistry::AddLayer(SpriteList& list) {
  ApplyRemovals();
  if (renderer) renderer->spriteLayers.push_back(&list);
}

size_t SpriteRegistry::LayerCount() const { return renderer ? renderer->spriteLayers.size() : 0; }

void SpriteRegistry::SetLayerStart(uint32_t index) {
  if (renderer) renderer->layerStart = index;
}

void SpriteRegistry::RemoveSprite(SpriteComponent* sprite) {
  if (!renderer) return;
  // The flag keeps a sprite from being queued twice. A second removal of a waiting sprite falls
  // through and applies the whole queue at once.
  if (RemovalBatch::Open() && sprite && !sprite->leaving) {
    sprite->leaving = true;
    RemovalBatch::Hold(leaving, sprite, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  for (SpriteList* layer : renderer->spriteLayers) {
    if (!layer || std::find(layer->begin(), layer->end(), sprite) == layer->end()) continue;
    layer->erase(std::remove(layer->begin(), layer->end(), sprite), layer->end());
    return;
  }
}

void SpriteRegistry::ApplyRemovals() {
  if (leaving.empty()) return;
  std::vector<SpriteComponent*> batch;
  // The waiting list is emptied before any work starts, and it is emptied even when there is no
  // renderer.
  batch.swap(leaving);
  // The sprites are written to here, so each must stay alive until its waiting removal is applied.
  for (SpriteComponent* sprite : batch) sprite->leaving = false;
  if (!renderer) return;
  std::vector<SpriteList*> layers;
  for (SpriteList* layer : renderer->spriteLayers) {
    if (layer) layers.push_back(layer);
  }
  RemoveFromFirstLists(layers, batch, [](SpriteComponent*, SpriteList&) {});
}

std::vector<SpriteRegistry::SpriteList*> SpriteRegistry::GetLayers() const {
  return renderer ? renderer->spriteLayers : std::vector<SpriteList*>();
}

void SpriteRegistry::RemoveLayer(SpriteList& list) {
  ApplyRemovals();
  // The state's list is emptied even without a renderer; only the layer pointers depend on one.
  list.clear();
  if (!renderer) return;
  auto& layers = renderer->spriteLayers;
  layers.erase(std::remove(layers.begin(), layers.end(), &list), layers.end());
  // The last state went: what the next one needs it loads (or takes back) itself.
  if (layers.empty()) ReleaseUnusedTextures();
}

void SpriteRegistry::ReleaseUnusedTextures() {
  // Sprites still waiting to leave would count as users and keep their textures' storage.
  ApplyRemovals();
  DebugRectComponent::ApplyWaiting();
  if (!renderer) return;
  // Collects every texture in use from all the sources below, then evicts the cached rest. A new
  // kind of drawer that holds textures must be added here, or its textures lose their storage
  // while in use. A null from a sprite without a texture does no harm, as null cache entries are
  // skipped.
  std::unordered_set<const Texture*> used;
  for (const SpriteList* layer : renderer->spriteLayers) {
    if (!layer) continue;
    for (const SpriteComponent* sprite : *layer) used.insert(sprite->texture);
  }
  for (const DebugRectComponent* rect : renderer->debugRects) used.insert(rect->texture);
  // The curtain between two scenes is shown again by the next one's first frames.
  for (const Texture* texture : renderer->ShownOverCover()) used.insert(texture);
  ParticleSystemManager::Instance().ForEachTexture([&used](const Texture* t) { used.insert(t); });
  if (renderer->builder.tileMapSource) {
    std::vector<TileMapDraw> maps;
    renderer->builder.tileMapSource(maps);
    for (const TileMapDraw& map : maps) used.insert(map.texture);
  }
  for (auto& [name, texture] : textures) {
    // The cache entry stays, so a later lookup of the name finds the same Texture object.
    if (texture && !used.count(texture)) renderer->EvictTexture(texture);
  }
#if defined(__GLIBC__)
  // Decoded pictures are large; give what they left behind back to the system.
  malloc_trim(0);
#endif
}

// The name is the key exactly as given, so two spellings of one path are loaded and cached
// separately.
Texture* SpriteRegistry::GetTexture(const std::string& fileName) {
  const auto it = textures.find(fileName);
  if (it != textures.end()) {
    // Looked up again after its storage went: its picture decodes meanwhile.
    if (it->second && renderer) renderer->DecodeAtLookup(it->second);
    return it->second;
  }
  // Nothing is cached here, so the same name can still load once a renderer is set.
  if (!renderer) return nullptr;
  Texture* texture = renderer->LoadTexture(fileName);
  // Reported once: the failure is cached and the file is not tried again.
  if (!texture) KB_LOG(LOG_ERROR, "Texture \"" << fileName << "\" could not be loaded");
  textures.emplace(fileName, texture);
  return texture;
}

void SpriteRegistry::ReleaseTextures() {
  // The renderer must still be set at this point: without it the entries are forgotten but not
  // released.
  for (auto& [name, texture] : textures) {
    if (texture && renderer) renderer->ReleaseTexture(texture);
  }
  textures.clear();
}

DebugRectComponent* SpriteRegistry::CreateDebugRect(const Vector2D& position, const Vector2D& size) {
  static const std::string kTexture = "Resources\\GreenRect.png";
  GameObjectFactory& factory = GameObjectFactory::Instance();
  // The object would belong to no state, and nobody would ever free it.
  if (factory.objectLists.empty()) {
    KB_LOG(LOG_ERROR, "No debug rectangle: no state holds objects");
    return nullptr;
  }
  GameObject* object = factory.CreateFromComponents({"DebugRectComponent", "TransformComponent"});
  object->name = "DebugRect";
  object->tag = ObjectTag::Debug;
  DebugRectComponent* rect = object->GetComponent<DebugRectComponent>();
  if (!rect) return nullptr;
  rect->texture = GetTexture(kTexture);
  // A 40 by 20 box at (100, 50) gets 40 and 20 on the diagonal and 100 and 50 as its centre, so it
  // covers x 80 to 120 and y 40 to 60.
  rect->modelView.m[0] = size.x;
  rect->modelView.m[5] = size.y;
  rect->modelView.m[3] = position.x;
  rect->modelView.m[7] = position.y;
  rect->modelView.m[11] = -0.1f;
  rect->SetTexture(kTexture);
  return rect;
}

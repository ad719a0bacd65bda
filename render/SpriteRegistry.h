#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Vector2D.h"
#include "engine/Singleton.h"

class DebugRectComponent;
class GLRenderSystem;
class SpriteComponent;
class Texture;

// The render-side service through which the game reaches the renderer's
// per-state sprite layers and its texture cache.
class SpriteRegistry : public Singleton<SpriteRegistry> {
 public:
  using SpriteList = std::vector<SpriteComponent*>;

  static SpriteRegistry& Instance();

  // Appends the sprite to the newest layer; nothing while there is none.
  void AddSprite(SpriteComponent* sprite);
  // A state's own list becomes the newest layer (the list stays the state's).
  void AddLayer(SpriteList& list);
  size_t LayerCount() const;
  // Layers below the index stop animating (they are still drawn); a state
  // that freezes the ones below sets it to LayerCount() before AddLayer.
  void SetLayerStart(uint32_t index);
  // Every occurrence, from the first layer that holds it. While a
  // RemovalBatch is open this waits for it to close, and all that left go in
  // one pass over each layer; the layers are read or changed here only once
  // they have.
  void RemoveSprite(SpriteComponent* sprite);
  // A copy of the layer pointers, oldest state first; empty without a renderer.
  std::vector<SpriteList*> GetLayers() const;
  // Empties the list and takes every pointer to it out of the layers.
  void RemoveLayer(SpriteList& list);

  // A "DebugRect" object (tag 9) showing a green box of that size centred on
  // the position, at depth -0.1; null when the components cannot be made.
  DebugRectComponent* CreateDebugRect(const Vector2D& position, const Vector2D& size);

  // The cached texture of the file, loaded on first use; a failed load is
  // cached as null. Without a renderer nothing is loaded or cached.
  Texture* GetTexture(const std::string& fileName);
  // Releases every cached texture and forgets them all, so nothing can hand
  // out a released one.
  void ReleaseTextures();
  // Lets go of the GL storage of every cached texture that no sprite, debug
  // rectangle, particle system or tile map uses now; such a texture is made
  // again from its file when it is looked up or drawn. Called when a level or
  // the last state goes, before the next one loads.
  void ReleaseUnusedTextures();

  std::map<std::string, Texture*> textures;
  GLRenderSystem* renderer = nullptr;

 private:
  friend class Singleton<SpriteRegistry>;
  SpriteRegistry() = default;
  ~SpriteRegistry() = default;
  void ApplyRemovals();  // those waiting for a batch

  std::vector<SpriteComponent*> leaving;  // removals waiting for the open batch
};

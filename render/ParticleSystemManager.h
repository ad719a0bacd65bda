#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/Plugin.h"
#include "engine/Singleton.h"

class ParticleSystem;
class Texture;
struct ParticleSystemDraw;

// The depth key hash: 32-bit FNV-1a over the float's bytes, -0.0 as 0.0.
struct ParticleDepthHash {
  size_t operator()(float key) const;
};

// One state's particle systems, filed by their depth.
using ParticleLayer = std::unordered_multimap<float, ParticleSystem*, ParticleDepthHash>;

// Updates every particle system once a frame and keeps them filed by depth
// for the renderer: one layer per state, a start index below which layers
// are frozen, and a pending list of systems that join the newest layer at
// the end of the next update.
class ParticleSystemManager : public Plugin, public Singleton<ParticleSystemManager> {
 public:
  static ParticleSystemManager& Instance();

  void Update(float dt) override;
  // Waits in `pending` to be filed at the end of the next update.
  void Join(ParticleSystem* system);
  // Takes one entry of the system out of the first layer that holds it, and
  // every entry out of the pending list so it is never filed afterwards.
  // While a RemovalBatch is open this waits for it to close, and all that
  // left go in one pass over each layer; joining, the update and the layers'
  // changes make the waiting removals first.
  void Remove(ParticleSystem* system);
  // Empties the layer, the pending list, and forgets the layer.
  void RemoveLayer(ParticleLayer* layer);
  // Level unload: empties the newest layer and the pending list.
  void ClearNewestLayer();

  // The renderer's particle pass: the systems filed under exactly `depth`,
  // layer by layer (frozen ones too).
  void GatherDraws(float depth, std::vector<ParticleSystemDraw>& out) const;
  // Every filed or pending system's texture (for the texture cache's sweep).
  void ForEachTexture(const std::function<void(const Texture*)>& visit) const;

  uint32_t startIndex = 0;
  std::vector<ParticleLayer*> layers;
  std::vector<ParticleSystem*> pending;

 private:
  friend class Singleton<ParticleSystemManager>;
  ParticleSystemManager() = default;
  ~ParticleSystemManager() override = default;
  void ApplyRemovals();  // those waiting for a batch
  void RemoveNow(ParticleSystem* system);

  std::vector<ParticleSystem*> leaving;  // once for each removal
};

/*
 * Holds the particle systems from joining to removal and feeds the renderer. Join puts a system in
 * the pending list, the end of Update files it in the newest layer under its depth, and
 * GatherDraws copies the live particles of one depth into draw records. Removals made during a
 * batch collect in a list of their own, which the methods that change or update the layers apply
 * first. Layers and systems are held as plain pointers and are not deleted here.
 */
#include "render/ParticleSystemManager.h"

#include <algorithm>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/ListRemoval.h"
#include "engine/Logger.h"
#include "engine/RemovalBatch.h"
#include "render/FrameBuilder.h"
#include "render/GLRenderSystem.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRegistry.h"

// Equal keys must hash alike for the map to find them. 0.0 and -0.0 compare equal but differ in
// their sign bit, so hashing the raw bytes would part them.
size_t ParticleDepthHash::operator()(float key) const {
  if (key == 0.0f) key = 0.0f;  // -0.0 files with 0.0
  unsigned char bytes[sizeof(float)];
  std::memcpy(bytes, &key, sizeof(float));
  uint32_t h = 2166136261u;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}

ParticleSystemManager& ParticleSystemManager::Instance() {
  static ParticleSystemManager instance;
  return instance;
}

// Waiting removals go first so that no removed system is updated. In the editor and in replay the
// early return also leaves the pending list as it is.
void ParticleSystemManager::Update(float dt) {
  // The renderer's particle passes read the layers through this source.
  if (GLRenderSystem* rs = SpriteRegistry::Instance().renderer; rs && !rs->builder.particleSource) {
    rs->builder.particleSource = [this](float depth, std::vector<ParticleSystemDraw>& out) { GatherDraws(depth, out); };
  }
  ApplyRemovals();
  if (Global::inEditor || Global::playbackState == Global::PLAYBACK_REPLAY) return;
  for (size_t i = startIndex; i < layers.size(); ++i) {
    for (auto& [key, system] : *layers[i]) system->Update(dt);
  }
  if (pending.empty()) return;
  if (layers.empty()) {
    // Nothing could own them: keeping them would leave pointers no state
    // clears when their objects go.
    KB_LOG(LOG_WARNING, "Particle systems created with no particle layer; " << pending.size() << " dropped");
  } else {
    // Filing after the loop means a new system is first updated in the next frame, and no layer
    // changes while it is walked. The depth read here stays the key from now on.
    for (ParticleSystem* system : pending) layers.back()->emplace(system->GetZIndex(), system);
  }
  pending.clear();
}

// Applying the waiting removals first keeps an earlier removal of the same pointer from taking out
// the entry added now.
void ParticleSystemManager::Join(ParticleSystem* system) {
  ApplyRemovals();
  pending.push_back(system);
}

void ParticleSystemManager::Remove(ParticleSystem* system) {
  if (RemovalBatch::Open() && system) {
    RemovalBatch::Hold(leaving, system, [this] { ApplyRemovals(); });
    return;
  }
  ApplyRemovals();
  RemoveNow(system);
}

void ParticleSystemManager::RemoveNow(ParticleSystem* system) {
  pending.erase(std::remove(pending.begin(), pending.end(), system), pending.end());
  for (ParticleLayer* layer : layers) {
    for (auto it = layer->begin(); it != layer->end(); ++it) {
      if (it->second == system) {
        layer->erase(it);
        // Stops at the first entry found; the erased iterator could not be advanced anyway.
        return;
      }
    }
  }
}

void ParticleSystemManager::ApplyRemovals() {
  if (leaving.empty()) return;
  // Each removal takes the first entry left in layer order, as one at a time
  // would; erasing keeps the others' order.
  EntriesLeaving<ParticleSystem> entries(leaving);
  leaving.clear();
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [&entries](ParticleSystem* system) { return entries.Removed(system); }),
                pending.end());
  for (ParticleLayer* layer : layers) {
    // Here each removal takes one entry, whereas the pending list above loses every entry of the
    // system. Erasing returns the next iterator, so the walk goes on safely from there.
    for (auto it = layer->begin(); it != layer->end();) it = entries.Take(it->second) ? layer->erase(it) : std::next(it);
  }
}

// The pending list is emptied too, or its systems would be filed into whichever layer is newest
// next. The layer object itself is left to its owner.
void ParticleSystemManager::RemoveLayer(ParticleLayer* layer) {
  ApplyRemovals();
  if (layer) layer->clear();
  pending.clear();
  layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end());
}

void ParticleSystemManager::ClearNewestLayer() {
  ApplyRemovals();
  if (!layers.empty()) layers.back()->clear();
  pending.clear();
}

// Pending systems count as well, so a texture is reported before its system is filed. The pointer
// passed on is null for a system with no texture.
void ParticleSystemManager::ForEachTexture(const std::function<void(const Texture*)>& visit) const {
  for (const ParticleLayer* layer : layers) {
    for (const auto& [key, system] : *layer) visit(system->texture);
  }
  for (const ParticleSystem* system : pending) visit(system->texture);
}

void ParticleSystemManager::GatherDraws(float depth, std::vector<ParticleSystemDraw>& out) const {
  for (size_t i = 0; i < layers.size(); ++i) {
    // Matches the exact float value: a system filed at 1.5 is not found by asking for 1.4999.
    const auto [first, last] = layers[i]->equal_range(depth);
    for (auto it = first; it != last; ++it) {
      const ParticleSystem* system = it->second;
      ParticleSystemDraw draw;
      draw.layer = static_cast<int>(i);
      draw.texture = system->texture;
      const GameObject* owner = system->GetOwner();
      // Outside the editor, an owner with a nonzero activity hides its particles; a system without
      // an owner is not held back.
      const bool inView = Global::inEditor || !owner || owner->activity == 0;
      draw.records.reserve(inView ? static_cast<size_t>(system->LiveCount()) : 0);
      for (const Particle& p : system->pool) {
        if (!p.alive || !inView) continue;
        ParticleRecord& record = draw.records.emplace_back();
        std::copy_n(p.world.m, 16, record.world);
        record.colour[0] = p.colour.x;
        record.colour[1] = p.colour.y;
        record.colour[2] = p.colour.z;
        record.tintValue = p.tintValue;
        record.lifeFraction = p.lifeFraction;
        std::copy_n(p.reserved, 3, record.reserved);
      }
      // A system with nothing to show still adds its entry, marked as taking no part.
      draw.takesPart = !draw.records.empty();
      out.push_back(std::move(draw));
    }
  }
}

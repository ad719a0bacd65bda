#pragma once
// The sprite scene the render benches draw: n small sprites scattered over a
// width x height view at a few depths, textures spread so that the sort
// brings each texture together at a depth. The same scene every run.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/FrameBuilder.h"
#include "render/FramePlan.h"
#include "render/Texture.h"

inline std::vector<SpriteDraw> ScatteredSprites(const std::vector<Texture*>& textures, int sprites, int width,
                                                int height) {
  std::vector<SpriteDraw> layer;
  layer.reserve(static_cast<size_t>(sprites));
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < sprites; ++i) {
    SpriteDraw d;
    d.record.world[0] = 24;
    d.record.world[5] = 24;
    d.record.world[3] = static_cast<float>(next() % static_cast<uint32_t>(width)) - static_cast<float>(width) / 2.0f;
    d.record.world[7] =
        static_cast<float>(next() % static_cast<uint32_t>(height)) - static_cast<float>(height) / 2.0f;
    d.record.world[11] = 0.5f + 0.1f * static_cast<float>(next() % 4);
    d.texture = textures[next() % textures.size()];
    layer.push_back(d);
  }
  std::stable_sort(layer.begin(), layer.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
    return FrameBuilder::SortsBefore(a.record.Depth(), a.texture, b.record.Depth(), b.texture);
  });
  return layer;
}

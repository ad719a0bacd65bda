/*
 * Turns one frame's sprites, tile maps, particles, text and debug shapes into an ordered list of
 * draw commands in a FramePlan. BuildFrame runs the stages in drawing order; either the live
 * layers or a recorded frame supplies the sprites. Within a layer, neighbours with the same
 * texture share a draw, and tile maps and particle passes are slipped in where the depth falls
 * past their limits, so the layers must arrive sorted by falling depth. The record and scratch
 * vectors are members reused from pass to pass.
 */
#include "render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Global.h"
#include "engine/ObjectTag.h"
#include "render/FrameRecorder.h"
#include "render/Texture.h"

namespace {
constexpr float kMinAlpha = 0.001f;
}  // namespace

const std::vector<float>& DefaultParticleThresholds() {
  static const std::vector<float> list = {0.051f, 0.049f, 0.045f, 0.043f, 0.028f, 0.009f, 0.0065f, 0.0057f};
  return list;
}

ViewRect ViewRect::FromGlobals() {
  ViewRect v;
  v.halfW = static_cast<float>(Global::gameWidth / 2);
  v.halfH = static_cast<float>(Global::gameHeight / 2);
  v.camX = Global::camMatrix.m[3];
  v.camY = Global::camMatrix.m[7];
  return v;
}

FrameContext FrameContext::FromGlobals() {
  FrameContext f;
  f.view = ViewRect::FromGlobals();
  f.camera = Global::camMatrix;
  f.focusActive = Global::focusActive;
  f.playerDead = Global::playerDead;
  f.effectAmount = Global::effectAmount;
  f.inEditor = Global::inEditor;
  f.drawDebug = Global::drawDebug;
  f.playbackState = Global::playbackState;
  return f;
}

FrameBuilder::FrameBuilder() : thresholds(DefaultParticleThresholds()) {
  // BuildLayers walks this list with one index while depth falls, so the largest comes first.
  std::sort(thresholds.begin(), thresholds.end(), std::greater<float>());
  batch.reserve(kMaxSpritesPerDraw);
  tileRecords.reserve(kMaxTilesPerDraw);
  particleRecords.reserve(kMaxParticlesPerDraw);
  glyphRecords.reserve(kMaxGlyphsPerDraw);
}

namespace {

struct Rect {
  float left, right, bottom, top;
};

Rect WorldRect(const Matrix4& w) {
  // The larger of the two entries covers quarter turns: a 100 by 20 sprite turned by 90 degrees
  // has about 0 in m[0] and a size of 20 in m[1], giving a half width of 10.
  const float hw = std::max(std::fabs(w.m[0]), std::fabs(w.m[1])) / 2.0f;
  const float hh = std::max(std::fabs(w.m[4]), std::fabs(w.m[5])) / 2.0f;
  return Rect{w.m[3] - hw, w.m[3] + hw, w.m[7] - hh, w.m[7] + hh};
}

bool Overlaps(const Rect& r, float halfW, float halfH, const ViewRect& v) {
  // The camera holds the negated view centre: with camX -100 and halfW 400 the view runs from -300
  // to 500. A rectangle that only touches the edge is outside.
  return r.left < halfW - v.camX && r.right > -v.camX - halfW && r.bottom < halfH - v.camY &&
         r.top > -v.camY - halfH;
}

}  // namespace

int32_t FrameBuilder::SpriteActivity(const Matrix4& w, int32_t current, const ViewRect& view) {
  if (w.m[10] != 1.0f) return 0;  // screen-fixed or parallax quads always count as in view
  const Rect r = WorldRect(w);
  if (Overlaps(r, view.halfW, view.halfH, view)) return 0;
  // Off screen, 2 drops to 1 within three times the view, while 1 stays 1 at any distance and 0
  // stays 0. A state of 0 or more is not raised here.
  if (current > 0 && Overlaps(r, 3.0f * view.halfW, 3.0f * view.halfH, view)) return 1;
  if (current > 1) return 2;
  return current;
}

bool FrameBuilder::NearView(const Matrix4& w, float times, const ViewRect& view) {
  return Overlaps(WorldRect(w), times * view.halfW, times * view.halfH, view);
}

int32_t FrameBuilder::DebugRectActivity(const Matrix4& w, const ViewRect& view) {
  return Overlaps(WorldRect(w), view.halfW, view.halfH, view) ? 0 : 2;
}

bool FrameBuilder::SortsBefore(float za, const Texture* a, float zb, const Texture* b) {
  if (za != zb) return za > zb;
  // Equal depths are ordered by texture id, which puts sprites of one texture side by side and
  // keeps batches long.
  return (a ? a->Id() : 0u) > (b ? b->Id() : 0u);
}

bool FrameBuilder::EffectActive(const FrameContext& frame) { return frame.focusActive || frame.playerDead; }

bool FrameBuilder::Shown(bool visible, float alpha, int32_t ownerActivity, bool inEditor) {
  return visible && !(alpha < kMinAlpha) && (ownerActivity == 0 || inEditor);
}

bool FrameBuilder::Drawable(const SpriteDraw& s, const FrameContext& frame) {
  return Shown(s.visible, s.record.alpha, s.ownerActivity, frame.inEditor);
}

void FrameBuilder::FlushBatch(FramePlan& plan, CommandKind kind, const Texture* texture, const std::string* name,
                              const FrameContext* frame) {
  if (batch.empty()) return;
  plan.AddSprites(kind, texture, batch.data(), static_cast<uint32_t>(batch.size()));
  // Callers pass a null frame to keep a batch out of the recording, so after-effect and debug
  // sprites are not recorded.
  if (frame && recorder && frame->playbackState == Global::PLAYBACK_RECORD) {
    recorder->RecordBatch(batch.data(), batch.size(), name ? *name : std::string(), frame->view.camX,
                          frame->view.camY);
  }
  batch.clear();
}

void FrameBuilder::BuildLayers(FramePlan& plan, const FrameContext& frame,
                               const std::vector<std::vector<SpriteDraw>>& layers) {
  const bool effect = EffectActive(frame);
  if (effect) plan.AddMarker(CommandKind::BeginEffectTarget, Program::Sprite);
  afterEffect.clear();
  bool tilesDone = false;
  size_t ti = 0;
  const size_t nT = thresholds.size();

  for (const std::vector<SpriteDraw>& layer : layers) {
    const size_t n = layer.size();
    size_t i = 0;
    // Each turn draws one run, then at most one tile stage and one particle pass. When the first
    // sprite itself lies past a limit the run is empty and i stays put, but tilesDone or ti moves
    // on, so the loop ends.
    while (i < n) {
      if (!Drawable(layer[i], frame)) {
        ++i;
        continue;
      }
      const Texture* batchTexture = layer[i].texture;
      const std::string* batchName = layer[i].textureName;
      size_t j = i;
      for (; j < n; ++j) {
        const SpriteDraw& s = layer[j];
        if (s.texture != batchTexture) break;
        // A hidden sprite of the same texture is passed over without splitting the run.
        if (!Drawable(s, frame)) continue;
        if (effect && s.afterEffect) {
          // Put aside until the effect ends; the pointer stays good because the layers are not
          // changed during the call.
          afterEffect.push_back(&s);
          continue;
        }
        const float z = s.record.Depth();
        // The run stops short of the tile maps or of the next particle pass, which must be drawn
        // before this sprite.
        if (!tilesDone && z < kTileDepth) break;
        if (ti < nT && thresholds[ti] > z) break;
        if (batch.size() == kMaxSpritesPerDraw) FlushBatch(plan, CommandKind::Sprites, batchTexture, batchName, &frame);
        batch.push_back(s.record);
        if (frame.focusActive && s.ownerTag == ObjectTag::Background) {
          // Only the copy in the batch is changed; the sprite keeps its own tint, while a
          // recording stores the changed one.
          SpriteInstance& r = batch.back();
          r.tint[0] = r.tint[1] = r.tint[2] = 0.0f;
          r.tintAmount = 0.7f;
        }
      }
      FlushBatch(plan, CommandKind::Sprites, batchTexture, batchName, &frame);
      i = j;
      // Tested whatever ended the run, so a depth limit that falls on a texture change is found
      // too.
      if (!tilesDone && i < n && layer[i].record.Depth() < kTileDepth) {
        tilesDone = true;
        BuildTileMaps(plan, frame.view);
      }
      // One pass a turn: with the default list, a visible sprite at 0.04 after one at 0.06 waits
      // for the passes at 0.051, 0.049, 0.045 and 0.043. Thresholds the sprites do not fall below
      // get no pass.
      if (ti < nT && i < n && thresholds[ti] > layer[i].record.Depth()) {
        BuildParticles(plan, thresholds[ti]);
        ++ti;
      }
    }
  }

  if (!effect) {
    BuildParticles(plan, kFinalParticleDepth);
    return;
  }
  DrawCommand end;
  end.kind = CommandKind::EndEffectTarget;
  end.program = Program::Effect;
  end.value = frame.focusActive ? 0.5f : frame.effectAmount;
  plan.commands.push_back(end);
  // Comes after the end command, so these particles and the sprites put aside are left out of the
  // effect.
  BuildParticles(plan, kFinalParticleDepth);

  size_t k = 0;
  while (k < afterEffect.size()) {
    const Texture* texture = afterEffect[k]->texture;
    for (; k < afterEffect.size() && afterEffect[k]->texture == texture; ++k) {
      if (batch.size() == kMaxSpritesPerDraw) FlushBatch(plan, CommandKind::AfterEffectSprites, texture, nullptr, nullptr);
      batch.push_back(afterEffect[k]->record);
    }
    FlushBatch(plan, CommandKind::AfterEffectSprites, texture, nullptr, nullptr);
  }
  afterEffect.clear();
}

// Replaces the whole layer stage, without effect target or particle passes. With nothing left to
// show, playback is switched off and this frame has no sprites.
void FrameBuilder::BuildReplay(FramePlan& plan, FrameContext& frame) {
  if (!recorder || recorder->Empty()) {
    Global::playbackState = Global::PLAYBACK_OFF;
    return;
  }
  RecordedFrame& recorded = recorder->Front();
  // Written after this frame's camera upload, so it shows from the next frame on.
  Global::camMatrix.m[3] = recorded.cameraX;
  Global::camMatrix.m[7] = recorded.cameraY;
  frame.view.camX = recorded.cameraX;
  frame.view.camY = recorded.cameraY;
  bool tilesDone = false;
  for (const RecordedBatch& b : recorded.batches) {
    const Texture* texture = textureLookup ? textureLookup(b.textureName) : nullptr;
    plan.AddSprites(CommandKind::ReplaySprites, texture, b.records.data(), static_cast<uint32_t>(b.records.size()));
    if (!tilesDone && !b.records.empty() && b.records.back().Depth() < kTileDepth) {
      tilesDone = true;
      BuildTileMaps(plan, frame.view);
    }
  }
  // Comes last, because recorded refers to the front frame.
  recorder->PopFront();
}

void FrameBuilder::BuildDebugSprites(FramePlan& plan, const FrameContext& frame,
                                     const std::vector<DebugRectDraw>& rects) {
  if (!frame.drawDebug || rects.empty()) return;
  const Texture* texture = rects.front().texture;
  batch.clear();
  for (const DebugRectDraw& r : rects) {
    if (!r.visible || !(r.ownerActivity == 0 || frame.inEditor)) continue;
    if (batch.size() == kMaxSpritesPerDraw) FlushBatch(plan, CommandKind::DebugSprites, texture, nullptr, nullptr);
    batch.push_back(r.record);
  }
  FlushBatch(plan, CommandKind::DebugSprites, texture, nullptr, nullptr);
}

void FrameBuilder::BuildCircles(FramePlan& plan, const std::vector<CircleRecord>& circles) {
  // Circles do not depend on drawDebug, unlike the rectangles, outlines and lines.
  if (!circles.empty()) plan.AddCircles(circles.data(), static_cast<uint32_t>(circles.size()));
}

void FrameBuilder::BuildOutlines(FramePlan& plan, const FrameContext& frame, const std::vector<DebugOutline>& outlines) {
  if (frame.drawDebug && !outlines.empty()) plan.AddOutlines(outlines.data(), static_cast<uint32_t>(outlines.size()));
}

void FrameBuilder::BuildLines(FramePlan& plan, const FrameContext& frame, const std::vector<DebugLine>& lines) {
  if (frame.drawDebug && !lines.empty()) plan.AddLines(lines.data(), static_cast<uint32_t>(lines.size()));
}

void FrameBuilder::BuildTileMaps(FramePlan& plan, const ViewRect& v) {
  plan.AddMarker(CommandKind::TileMaps, Program::Tile);
  if (!tileMapSource) return;
  tileScratch.clear();
  tileMapSource(tileScratch);
  for (const TileMapDraw& map : tileScratch) {
    // Tile sizes are cut to whole numbers: 32.9 becomes 32, while 0.5 becomes 0 and skips the map.
    const float tw = std::trunc(map.tileDim.x);
    const float th = std::trunc(map.tileDim.y);
    if (!(tw > 0.0f) || !(th > 0.0f) || !map.textureMap) continue;  // a map without a tile size has no cells
    const size_t cells = map.textureMap->size();
    const int firstRow = std::max(0, static_cast<int>((-v.camY - v.halfH - th / 2.0f) / th));
    // Half a tile is added on each side of the view. With tiles 32 wide, halfW 400 and camX -1000,
    // columns 18 to 44 are visited (18.25 cut down, then below 44.25), as far as the map has them.
    const int firstCol = std::max(0, static_cast<int>((-v.camX - v.halfW - tw / 2.0f) / tw));
    const float rowEnd = (v.halfH - v.camY + th / 2.0f) / th;
    const float colEnd = (v.halfW - v.camX + tw / 2.0f) / tw;
    tileRecords.clear();
    for (int row = firstRow; row < static_cast<int>(map.rows) && static_cast<float>(row) < rowEnd; ++row) {
      for (int col = firstCol; col < static_cast<int>(map.columns) && static_cast<float>(col) < colEnd; ++col) {
        // Cells count row by row: column 3 of row 2 in a map 10 wide is cell 23.
        const size_t cell = static_cast<size_t>(col) + static_cast<size_t>(map.columns) * static_cast<size_t>(row);
        if (cell >= cells) continue;  // a short texture map has no picture for the cell
        const uint32_t value = (*map.textureMap)[cell];
        if (value == 0) continue;
        TileInstance t;
        // Value 0 means an empty cell, so value 1 is picture 0 of the atlas.
        t.atlasIndex = static_cast<int32_t>(value) - 1;
        t.cellIndex = static_cast<int32_t>(cell);
        tileRecords.push_back(t);
      }
    }
    if (tileRecords.empty()) continue;
    TileMapParams p;
    p.tileWidth = tw;
    p.tileHeight = th;
    p.columns = map.columns;
    p.rows = map.rows;
    p.texColumns = map.texColumns;
    p.texRows = map.texRows;
    plan.AddTiles(map.texture, p, tileRecords.data(), static_cast<uint32_t>(tileRecords.size()));
  }
}

void FrameBuilder::BuildParticles(FramePlan& plan, float depth) {
  plan.AddMarker(CommandKind::ParticlePass, Program::Particle, depth);
  if (!particleSource) return;
  particleScratch.clear();
  particleSource(depth, particleScratch);
  size_t i = 0;
  const size_t n = particleScratch.size();
  while (i < n) {
    if (!particleScratch[i].takesPart) {
      ++i;
      continue;
    }
    const ParticleSystemDraw& first = particleScratch[i];
    particleRecords.clear();
    particleRecords.insert(particleRecords.end(), first.records.begin(), first.records.end());
    size_t j = i + 1;
    // Only neighbours are joined, so the source's order is kept. A system that does not take part
    // adds nothing, but splits the run when its layer or texture differs.
    for (; j < n && particleScratch[j].layer == first.layer && particleScratch[j].texture == first.texture; ++j) {
      if (!particleScratch[j].takesPart) continue;
      particleRecords.insert(particleRecords.end(), particleScratch[j].records.begin(),
                             particleScratch[j].records.end());
    }
    plan.AddParticles(first.texture, particleRecords.data(), static_cast<uint32_t>(particleRecords.size()));
    i = j;
  }
}

void FrameBuilder::BuildFonts(FramePlan& plan) {
  plan.AddMarker(CommandKind::FontPass, Program::Font);
  if (!textSource) return;
  textScratch.clear();
  textSource(textScratch);
  size_t i = 0;
  const size_t n = textScratch.size();
  while (i < n) {
    if (!textScratch[i].visible) {
      ++i;
      continue;
    }
    const Texture* atlas = textScratch[i].atlas;
    glyphRecords.clear();
    size_t j = i;
    // Texts sharing an atlas go into one draw; a hidden text between them splits it only when its
    // atlas differs.
    for (; j < n && textScratch[j].atlas == atlas; ++j) {
      if (!textScratch[j].visible) continue;
      glyphRecords.insert(glyphRecords.end(), textScratch[j].glyphs.begin(), textScratch[j].glyphs.end());
    }
    plan.AddGlyphs(atlas, glyphRecords.data(), static_cast<uint32_t>(glyphRecords.size()));
    i = j;
  }
}

// The frame context is a copy, so the camera position a replay writes into it stays inside this
// call.
void FrameBuilder::BuildFrame(FramePlan& plan, FrameContext frame, const std::vector<std::vector<SpriteDraw>>& layers,
                              const std::vector<DebugRectDraw>& rects, const std::vector<CircleRecord>& circles,
                              const std::vector<DebugOutline>& outlines, const std::vector<DebugLine>& lines) {
  std::copy(frame.camera.m, frame.camera.m + 16, plan.camera);
  if (frame.playbackState == Global::PLAYBACK_REPLAY) {
    BuildReplay(plan, frame);
  } else {
    BuildLayers(plan, frame, layers);
  }
  BuildDebugSprites(plan, frame, rects);
  BuildCircles(plan, circles);
  BuildFonts(plan);
  plan.AddMarker(CommandKind::DebugBars, Program::Sprite);
  BuildOutlines(plan, frame, outlines);
  BuildLines(plan, frame, lines);
}

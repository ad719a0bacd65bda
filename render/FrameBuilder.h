#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Global.h"
#include "engine/Matrix4.h"
#include "engine/Vector2D.h"
#include "render/FramePlan.h"

class FrameRecorder;
class Texture;

// What the layer pass needs of one sprite, in the layer's sorted order. The
// record already carries the world matrix in place of the model matrix.
struct SpriteDraw {
  SpriteInstance record;
  const Texture* texture = nullptr;
  const std::string* textureName = nullptr;  // for the recorder
  bool visible = true;
  bool afterEffect = false;
  int32_t ownerTag = 0;
  int32_t ownerActivity = 0;
};

// One debug rectangle, in list order.
struct DebugRectDraw {
  SpriteInstance record;
  const Texture* texture = nullptr;
  bool visible = true;
  int32_t ownerActivity = 0;
};

// One tile map as the tile pass reads it; the texture map has its rows bottom first.
struct TileMapDraw {
  const Texture* texture = nullptr;
  Vector2D tileDim;
  uint32_t columns = 0;
  uint32_t rows = 0;
  uint32_t texColumns = 0;
  uint32_t texRows = 0;
  const std::vector<uint32_t>* textureMap = nullptr;
};

// One particle system filed under the depth being drawn, in layer order.
struct ParticleSystemDraw {
  int layer = 0;
  const Texture* texture = nullptr;
  bool takesPart = false;                // a live particle and an owner in view
  std::vector<ParticleRecord> records;   // the live particles, in pool order
};

// One text component, in font-list order.
struct TextDraw {
  bool visible = false;
  const Texture* atlas = nullptr;
  std::vector<GlyphRecord> glyphs;  // the quads of the slots in use, in slot order
};

// The view rectangle of the camera in world units.
struct ViewRect {
  float halfW = 0.0f, halfH = 0.0f, camX = 0.0f, camY = 0.0f;  // cam: camera matrix elements 3 and 7
  static ViewRect FromGlobals();
};

// What the frame builder reads of the game for one frame, gathered once
// before it starts (the render system takes it from the globals).
struct FrameContext {
  ViewRect view;
  Matrix4 camera;  // uploaded with the frame
  bool focusActive = false;
  bool playerDead = false;
  float effectAmount = 0.0f;  // the effect's strength while the player is dead
  bool inEditor = false;      // nothing is hidden for being out of view
  bool drawDebug = false;
  Global::PlaybackState playbackState = Global::PLAYBACK_OFF;
  static FrameContext FromGlobals();
};

// Builds the frame's passes and batches from plain draw data, with no GL.
// Tile maps, particles and text reach it through the source hooks, which
// other systems install; an unset hook contributes nothing.
class FrameBuilder {
 public:
  FrameBuilder();

  // The activity state a sprite with world matrix `w` gives an owner now at `current`.
  static int32_t SpriteActivity(const Matrix4& w, int32_t current, const ViewRect& view);
  // The state a debug rectangle gives its owner: 0 in view, else 2.
  static int32_t DebugRectActivity(const Matrix4& w, const ViewRect& view);
  // Whether the sprite overlaps the view grown to `times` its size about its centre.
  static bool NearView(const Matrix4& w, float times, const ViewRect& view);

  // The layer order: larger z first, then the texture with the larger id.
  static bool SortsBefore(float za, const Texture* a, float zb, const Texture* b);
  static bool EffectActive(const FrameContext& frame);
  static bool Drawable(const SpriteDraw& s, const FrameContext& frame);
  // The same test on a sprite's own fields, before its draw is made.
  static bool Shown(bool visible, float alpha, int32_t ownerActivity, bool inEditor);

  // The layer pass (or the replay while replaying), in frame order.
  void BuildLayers(FramePlan& plan, const FrameContext& frame, const std::vector<std::vector<SpriteDraw>>& layers);
  // Replays the oldest recorded frame; an empty recording ends the replay
  // (Global::playbackState goes off). The recorded camera goes to
  // Global::camMatrix for the next frame's upload and to `frame`'s view for
  // the rest of this one.
  void BuildReplay(FramePlan& plan, FrameContext& frame);
  void BuildDebugSprites(FramePlan& plan, const FrameContext& frame, const std::vector<DebugRectDraw>& rects);
  void BuildCircles(FramePlan& plan, const std::vector<CircleRecord>& circles);
  void BuildFonts(FramePlan& plan);
  void BuildOutlines(FramePlan& plan, const FrameContext& frame, const std::vector<DebugOutline>& outlines);
  void BuildLines(FramePlan& plan, const FrameContext& frame, const std::vector<DebugLine>& lines);
  void BuildTileMaps(FramePlan& plan, const ViewRect& view);
  void BuildParticles(FramePlan& plan, float depth);

  // The whole frame after the camera upload: layers or replay, debug sprites,
  // circles, text, debug bars, outlines, lines.
  void BuildFrame(FramePlan& plan, FrameContext frame, const std::vector<std::vector<SpriteDraw>>& layers,
                  const std::vector<DebugRectDraw>& rects, const std::vector<CircleRecord>& circles,
                  const std::vector<DebugOutline>& outlines, const std::vector<DebugLine>& lines);

  // Particle depth thresholds, largest first, and the depth drawn after all layers.
  std::vector<float> thresholds;
  static constexpr float kTileDepth = 0.05f;
  static constexpr float kFinalParticleDepth = 0.0322f;

  std::function<void(std::vector<TileMapDraw>&)> tileMapSource;
  std::function<void(float depth, std::vector<ParticleSystemDraw>&)> particleSource;
  std::function<void(std::vector<TextDraw>&)> textSource;
  // Texture lookup by name for the replay (the registry's cache).
  std::function<const Texture*(const std::string&)> textureLookup;

  FrameRecorder* recorder = nullptr;

 private:
  // `frame` non-null: the batch is recorded while recording.
  void FlushBatch(FramePlan& plan, CommandKind kind, const Texture* texture, const std::string* name,
                  const FrameContext* frame);
  std::vector<SpriteInstance> batch;
  std::vector<const SpriteDraw*> afterEffect;
  std::vector<TileMapDraw> tileScratch;
  std::vector<TileInstance> tileRecords;
  std::vector<ParticleSystemDraw> particleScratch;
  std::vector<ParticleRecord> particleRecords;
  std::vector<TextDraw> textScratch;
  std::vector<GlyphRecord> glyphRecords;
};

// The particle depth thresholds as the data lists them (drawn largest first).
const std::vector<float>& DefaultParticleThresholds();

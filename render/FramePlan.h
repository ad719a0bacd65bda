#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Texture;

// One sprite quad as the sprite shader reads it (112 bytes).
struct SpriteInstance {
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float uvOffset[2] = {0.0f, 0.0f};
  float uvSize[2] = {1.0f, 1.0f};
  float tint[3] = {0.0f, 0.0f, 0.0f};
  float tintAmount = 0.0f;
  float alpha = 1.0f;
  uint8_t flip = 0;
  uint8_t zero[11] = {};

  float Depth() const { return world[11]; }
};
static_assert(sizeof(SpriteInstance) == 112, "sprite records are 112 bytes");

// One text glyph: model matrix, UV rectangle (left, top, width, height), three
// zero floats and 1.0.
struct GlyphRecord {
  float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float uvRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float zero[3] = {0.0f, 0.0f, 0.0f};
  float one = 1.0f;
};
static_assert(sizeof(GlyphRecord) == 96, "glyph records are 96 bytes");

// The drawn head of one live particle.
struct ParticleRecord {
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float colour[3] = {0.0f, 0.0f, 0.0f};
  float tintValue = 0.0f;
  float lifeFraction = 1.0f;
  float reserved[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(ParticleRecord) == 96, "particle records are 96 bytes");

struct TileInstance {
  int32_t atlasIndex = 0;
  int32_t cellIndex = 0;
  int32_t zero[2] = {0, 0};
};
static_assert(sizeof(TileInstance) == 16, "tile records are 16 bytes");

struct TileMapParams {
  float tileWidth = 0.0f;
  float tileHeight = 0.0f;
  uint32_t columns = 0;
  uint32_t rows = 0;
  uint32_t texColumns = 0;
  uint32_t texRows = 0;
  uint32_t zero[2] = {0, 0};
};
static_assert(sizeof(TileMapParams) == 32, "tile parameters are 32 bytes");

// A debug circle: centre, radius, and a spare float.
struct CircleRecord {
  float x = 0.0f, y = 0.0f, radius = 0.0f, unused = 0.0f;
};

struct DebugOutline {
  float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
};

struct DebugLine {
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

// Records per draw; a longer run is split into consecutive draws.
constexpr uint32_t kMaxSpritesPerDraw = 500;
constexpr uint32_t kMaxGlyphsPerDraw = 585;
constexpr uint32_t kMaxParticlesPerDraw = 680;
constexpr uint32_t kMaxTilesPerDraw = 1000;
constexpr uint32_t kMaxCirclesPerDraw = 1000;
constexpr uint32_t kMaxOutlinesPerDraw = 800;
constexpr uint32_t kMaxLinesPerDraw = 800;

// The eight shader programs, in their table order.
enum class Program : uint8_t { Sprite, Font, Circle, RectOutline, Line, Tile, Effect, Particle };
constexpr int kProgramCount = 8;
const char* ProgramName(Program program);

enum class CommandKind : uint8_t {
  BeginEffectTarget,  // bind and clear the off-screen effect target
  EndEffectTarget,    // back to the back buffer, then the effect quad
  Sprites,            // layer sprite batch
  AfterEffectSprites, // sprites kept clear of the effect
  ReplaySprites,      // a recorded batch drawn again
  DebugSprites,       // debug rectangles
  TileMaps,           // marks the tile pass (its draws follow as Tiles)
  Tiles,
  ParticlePass,       // marks a particle pass at `value` (its draws follow as Particles)
  Particles,
  Circles,
  FontPass,           // marks the text pass (its draws follow as Glyphs)
  Glyphs,
  DebugBars,
  Outlines,
  Lines,
};

// The kinds that draw sprite records with the sprite programs.
inline bool IsSpriteDraw(CommandKind kind) {
  return kind == CommandKind::Sprites || kind == CommandKind::AfterEffectSprites || kind == CommandKind::ReplaySprites ||
         kind == CommandKind::DebugSprites;
}

// One step of the frame. Record ranges index the plan's array for the kind.
struct DrawCommand {
  CommandKind kind = CommandKind::Sprites;
  Program program = Program::Sprite;
  const Texture* texture = nullptr;
  uint32_t first = 0;
  uint32_t count = 0;
  float value = 0.0f;        // particle depth, or the effect amount
  uint32_t tileParams = 0;   // index into tileParams for Tiles
};

// Everything one frame draws, in order, with no GL in it: the frame builder
// fills it and the render system submits it.
class FramePlan {
 public:
  void Clear();  // keeps capacity

  // Appends draws of at most the kind's capacity; returns the number of draws.
  uint32_t AddSprites(CommandKind kind, const Texture* texture, const SpriteInstance* records, uint32_t n);
  uint32_t AddTiles(const Texture* texture, const TileMapParams& params, const TileInstance* records, uint32_t n);
  uint32_t AddParticles(const Texture* texture, const ParticleRecord* records, uint32_t n);
  uint32_t AddGlyphs(const Texture* texture, const GlyphRecord* records, uint32_t n);
  uint32_t AddCircles(const CircleRecord* records, uint32_t n);
  uint32_t AddOutlines(const DebugOutline* records, uint32_t n);
  uint32_t AddLines(const DebugLine* records, uint32_t n);
  void AddMarker(CommandKind kind, Program program, float value = 0.0f);

  // Number of commands that draw records (markers and target switches excluded).
  uint32_t DrawCount() const;
  uint32_t DrawCount(CommandKind kind) const;
  // The sprite records of one command.
  const SpriteInstance* Sprites(const DrawCommand& c) const { return sprites.data() + c.first; }

  std::vector<DrawCommand> commands;
  std::vector<SpriteInstance> sprites;
  std::vector<GlyphRecord> glyphs;
  std::vector<ParticleRecord> particles;
  std::vector<TileInstance> tiles;
  std::vector<TileMapParams> tileParams;
  std::vector<CircleRecord> circles;
  std::vector<DebugOutline> outlines;
  std::vector<DebugLine> lines;
  float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

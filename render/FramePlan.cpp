/*
 * Packs runs of records into one array per kind and appends the draw commands that index them. The
 * record-adding methods share one helper that splits a run at the kind's capacity, while markers
 * are commands with no records. Commands keep the order of the calls, so callers must add things
 * in the order they are to be drawn.
 */
#include "render/FramePlan.h"

#include <algorithm>

const char* ProgramName(Program program) {
  // Indexed by the enum's value, so the names must stay in the order of Program.
  static const char* const names[kProgramCount] = {"Sprite", "Font",  "Circle", "RectOutline",
                                                   "Line",   "Tile",  "Effect", "Particle"};
  return names[static_cast<int>(program)];
}

// The camera matrix is left as it was.
void FramePlan::Clear() {
  commands.clear();
  sprites.clear();
  glyphs.clear();
  particles.clear();
  tiles.clear();
  tileParams.clear();
  circles.clear();
  outlines.clear();
  lines.clear();
}

namespace {

// Cuts the run into slices of at most `capacity`, one command each: 1100 sprites at 500 become
// draws of 500, 500 and 100. An empty run adds nothing and returns 0. `capacity` must be above
// zero or the loop would not advance, and `records` must not point into `store`, which the insert
// may reallocate.
template <typename Record>
uint32_t AddChunked(std::vector<DrawCommand>& commands, std::vector<Record>& store, CommandKind kind,
                    Program program, const Texture* texture, const Record* records, uint32_t n,
                    uint32_t capacity, uint32_t tileParams = 0) {
  uint32_t draws = 0;
  for (uint32_t done = 0; done < n; done += capacity) {
    const uint32_t count = std::min(capacity, n - done);
    DrawCommand c;
    c.kind = kind;
    c.program = program;
    c.texture = texture;
    // Taken before the insert, so it is the index of this slice's first record; unlike a pointer,
    // it survives the array growing.
    c.first = static_cast<uint32_t>(store.size());
    c.count = count;
    c.tileParams = tileParams;
    store.insert(store.end(), records + done, records + done + count);
    commands.push_back(c);
    ++draws;
  }
  return draws;
}

}  // namespace

uint32_t FramePlan::AddSprites(CommandKind kind, const Texture* texture, const SpriteInstance* records, uint32_t n) {
  return AddChunked(commands, sprites, kind, Program::Sprite, texture, records, n, kMaxSpritesPerDraw);
}

uint32_t FramePlan::AddTiles(const Texture* texture, const TileMapParams& params, const TileInstance* records,
                             uint32_t n) {
  // Without this, an empty map would leave a parameter entry that no command refers to.
  if (n == 0) return 0;
  tileParams.push_back(params);
  // All slices of the map share the entry just pushed, hence the last index.
  return AddChunked(commands, tiles, CommandKind::Tiles, Program::Tile, texture, records, n, kMaxTilesPerDraw,
                    static_cast<uint32_t>(tileParams.size() - 1));
}

uint32_t FramePlan::AddParticles(const Texture* texture, const ParticleRecord* records, uint32_t n) {
  return AddChunked(commands, particles, CommandKind::Particles, Program::Particle, texture, records, n,
                    kMaxParticlesPerDraw);
}

uint32_t FramePlan::AddGlyphs(const Texture* texture, const GlyphRecord* records, uint32_t n) {
  return AddChunked(commands, glyphs, CommandKind::Glyphs, Program::Font, texture, records, n, kMaxGlyphsPerDraw);
}

uint32_t FramePlan::AddCircles(const CircleRecord* records, uint32_t n) {
  return AddChunked(commands, circles, CommandKind::Circles, Program::Circle, nullptr, records, n,
                    kMaxCirclesPerDraw);
}

uint32_t FramePlan::AddOutlines(const DebugOutline* records, uint32_t n) {
  return AddChunked(commands, outlines, CommandKind::Outlines, Program::RectOutline, nullptr, records, n,
                    kMaxOutlinesPerDraw);
}

uint32_t FramePlan::AddLines(const DebugLine* records, uint32_t n) {
  return AddChunked(commands, lines, CommandKind::Lines, Program::Line, nullptr, records, n, kMaxLinesPerDraw);
}

void FramePlan::AddMarker(CommandKind kind, Program program, float value) {
  DrawCommand c;
  c.kind = kind;
  c.program = program;
  c.value = value;
  commands.push_back(c);
}

namespace {
// A kind not listed here counts as a draw, so a new marker kind must be added.
bool Draws(CommandKind kind) {
  switch (kind) {
    case CommandKind::BeginEffectTarget:
    case CommandKind::TileMaps:
    case CommandKind::ParticlePass:
    case CommandKind::FontPass:
    case CommandKind::DebugBars:
      return false;
    default:
      return true;  // EndEffectTarget draws the effect quad
  }
}
}  // namespace

uint32_t FramePlan::DrawCount() const {
  return static_cast<uint32_t>(std::count_if(commands.begin(), commands.end(),
                                             [](const DrawCommand& c) { return Draws(c.kind); }));
}

// Matches the kind alone, so markers count here: asking for TileMaps gives the number of tile
// passes marked.
uint32_t FramePlan::DrawCount(CommandKind kind) const {
  return static_cast<uint32_t>(
      std::count_if(commands.begin(), commands.end(), [kind](const DrawCommand& c) { return c.kind == kind; }));
}

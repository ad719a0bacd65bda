/*
 * Turns a loaded grid of tile codes, top row first, into the bottom-first ground the collider
 * system works on, and converts between cell numbers and world positions. The registered
 * properties fill the fields; Initialize then checks them, corrects the atlas counts, flips both
 * maps and registers the component, in that order. Cells are numbered col + row * columns
 * throughout, so both maps must keep the same layout.
 */
#include "physics/TileMapComponent.h"

#include <cmath>
#include <initializer_list>
#include <sstream>

#include "engine/AssertReport.h"
#include "engine/GameObject.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "physics/PhysicsDrawHooks.h"
#include "physics/TileMapColliderSystem.h"

TileProfile TileShape(uint32_t code) {
  switch (code) {
    case 0: return {0.0f, 0.0f};
    case 1: return {1.0f, 0.0f};
    case 2: return {0.5f, 0.0f};
    case 3: return {0.0f, 1.0f};
    case 4: return {0.0f, 0.5f};
    case 5: return {0.5f, 0.5f};
    case 6: return {1.0f, -1.0f};
    case 7: return {0.5f, -0.5f};
    case 8: return {1.0f, -0.5f};
    case 99: return {1.0f, 0.0f};
    default: break;
  }
  // Codes 9 to 14 are the cells under slopes 3 to 8: the same surface measured from one cell
  // lower, so the base is one higher. Code 12 takes code 6, {1, -1}, and gives {2, -1}.
  if (code >= 9 && code <= 14) {
    const TileProfile above = TileShape(code - 6);
    return {above.base + 1.0f, above.rise};
  }
  return {1.0f, 1.0f};
}

float TileMapComponent::CellWidth() const { return std::trunc(tileDim.x); }
float TileMapComponent::CellHeight() const { return std::trunc(tileDim.y); }

// With 5 columns of 32 x 32 tiles, cell 7 is column 2, row 1, centred on (64, 32). The column
// count must not be zero, which Validate checks.
Vector2D TileMapComponent::CellCenter(uint32_t cell) const {
  return Vector2D(CellWidth() * static_cast<float>(cell % columns), CellHeight() * static_cast<float>(cell / columns));
}

// Adding half a cell puts the borders midway between centres: with tiles 32 wide, x = 40 gives
// 1.75, so column 1, centred on 32.
int32_t TileMapComponent::CellIndex(const Vector2D& p) const {
  const float col = std::trunc(p.x / CellWidth() + 0.5f);
  // The negated test also refuses NaN. It comes before the cast to an integer, which is undefined
  // for a float out of range.
  if (!(col >= 0.0f && col < static_cast<float>(columns))) return -1;
  const float row = std::trunc(p.y / CellHeight() + 0.5f);
  if (!(row >= 0.0f && row < static_cast<float>(rows))) return -1;
  return static_cast<int32_t>(col) + static_cast<int32_t>(row) * static_cast<int32_t>(columns);
}

bool TileMapComponent::Validate(std::string& why) const {
  std::ostringstream out;
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and match an empty map.
  const uint64_t cells = static_cast<uint64_t>(rows) * columns;
  if (rows == 0 || columns == 0) {
    out << "\"Row\" " << rows << " and \"Column\" " << columns << " must both be at least 1";
  } else if (cells > static_cast<uint64_t>(INT32_MAX)) {
    out << "grid of " << rows << " x " << columns << " cells is too large";
  } else if (collisionMap.size() != cells) {
    out << "\"CollisionMap\" has " << collisionMap.size() << " entries, expected " << cells << " (" << rows
        << " rows x " << columns << " columns)";
  } else if (textureMap.size() != cells) {
    out << "\"TextureMap\" has " << textureMap.size() << " entries, expected " << cells << " (" << rows
        << " rows x " << columns << " columns)";
  } else if (!(tileDim.x >= 1.0f) || !(tileDim.y >= 1.0f)) {
    out << "\"TileDim\" " << tileDim.x << " x " << tileDim.y << " must be at least 1 x 1";
  } else if (!(tileDim.x <= kMaxTileDim) || !(tileDim.y <= kMaxTileDim)) {
    out << "\"TileDim\" " << tileDim.x << " x " << tileDim.y << " is above " << kMaxTileDim << " a side";
  }
  // Each failed test writes some text, so an empty string means the grid passed.
  why = out.str();
  return why.empty();
}

namespace {
// Row i of the data (top row first) becomes row rows - 1 - i.
void FlipRows(std::vector<uint32_t>& map, uint32_t rows, uint32_t columns) {
  // Stops at half the rows, or they would be swapped back: of 5 rows, 0 and 4 swap, 1 and 3 swap,
  // and row 2 stays.
  for (uint32_t i = 0; i < rows / 2; ++i) {
    auto top = map.begin() + static_cast<std::ptrdiff_t>(i) * columns;
    auto bottom = map.begin() + static_cast<std::ptrdiff_t>(rows - 1 - i) * columns;
    std::swap_ranges(top, top + columns, bottom);
  }
}
}  // namespace

void TileMapComponent::Initialize() {
  std::string why;
  valid = Validate(why);
  if (!valid) {
    // A grid that does not match its own size would be read out of bounds
    // by the tile pass and the renderer: keep it out of both.
    const std::string who = owner ? owner->src : std::string();
    AssertReport("tile map data is consistent", "TileMapComponent.cpp", __LINE__,
                 "Tile map " + who + " rejected: " + why);
    return;
  }
  // Runs before the flip, so the first unknown code reported is the first in data order.
  ReportOddValues();
  FlipRows(collisionMap, rows, columns);
  // Needs the flipped map, where row j - 1 lies below row j. Going upward, a slope marks the cell
  // under it before a slope above can overwrite it, and the codes written, 9 to 14, are not slopes
  // 3 to 8, so marks do not spread. Code 4 over an empty cell turns that cell into 10; a block
  // stays a block.
  for (uint32_t j = 1; j < rows; ++j) {
    for (uint32_t k = 0; k < columns; ++k) {
      const uint32_t code = collisionMap[k + j * columns];
      uint32_t& below = collisionMap[k + (j - 1) * columns];
      if (code >= 3 && code <= 8 && below != TILE_BLOCK) below = code + 6;
    }
  }
  FlipRows(textureMap, rows, columns);
  // Comes last, so the system is handed a finished grid.
  TileMapColliderSystem::Instance().Add(this);
}

bool IsKnownTileCode(uint32_t code) { return code <= 14 || code == TILE_ONE_WAY; }

void TileMapComponent::ReportOddValues() {
  const std::string who = owner ? owner->src : std::string();
  size_t unknown = 0;
  uint32_t first = 0;
  for (const uint32_t code : collisionMap) {
    if (IsKnownTileCode(code)) continue;
    if (unknown++ == 0) first = code;
  }
  if (unknown > 0) {
    KB_LOG(LOG_WARNING, "Tile map " << who << ": " << unknown << " cells carry codes outside the known set (first "
                                    << first << "); they act as a rising slope");
  }
  // The atlas grid divides the texture; a negative count arrives wrapped round.
  for (uint32_t* count : {&texColumns, &texRows}) {
    // A count of -1 is held as 4294967295, fails the upper bound, is logged as -1 through the cast
    // and becomes 1.
    if (*count >= 1 && *count <= kMaxAtlasCells) continue;
    KB_LOG(LOG_ERROR, "Tile map " << who << ": \"" << (count == &texColumns ? "TexColumn" : "TexRow") << "\" "
                                  << static_cast<int32_t>(*count) << " must be 1 to " << kMaxAtlasCells << "; 1 is used");
    *count = 1;
  }
}

void TileMapComponent::Shutdown() { TileMapColliderSystem::Instance().Remove(this); }

// The name is kept even when no lookup is installed; the texture pointer is then null.
void TileMapComponent::SetTexture(const std::string& name) {
  textureName = name;
  const auto& lookUp = PhysicsDrawHooks::Installed().tileTexture;
  texture = lookUp ? lookUp(textureName) : nullptr;
}

int RegisterTileMapComponentProperties() {
  using T = TileMapComponent;
  RegisterFieldProperty("TileMapComponent", "CollisionMap", &T::collisionMap);
  RegisterFieldProperty("TileMapComponent", "TextureMap", &T::textureMap);
  RegisterFieldProperty("TileMapComponent", "TileDim", &T::tileDim);
  RegisterFieldProperty("TileMapComponent", "Column", &T::columns);
  RegisterFieldProperty("TileMapComponent", "Row", &T::rows);
  RegisterFieldProperty("TileMapComponent", "TexColumn", &T::texColumns);
  RegisterFieldProperty("TileMapComponent", "TexRow", &T::texRows);
  // Goes through SetTexture, so writing the name also updates the texture pointer.
  RegisterProperty<T>(
      "TileMapComponent", PROPERTY_STRING, "Texture", [](T& t) { return t.textureName; },
      [](T& t, const std::string& text) { t.SetTexture(text); });
  return 0;
}

namespace {
// Registers the properties during static initialisation; the returned int gives this constant its
// value.
const int registered = RegisterTileMapComponentProperties();
}

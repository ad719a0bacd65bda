#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2D.h"

class Texture;

// How much of a cell is solid: the surface starts `base` cells above the
// cell's bottom at its left edge and climbs `rise` per world unit to the right.
struct TileProfile {
  float base = 0.0f;
  float rise = 0.0f;
};

enum TileCode : uint32_t {
  TILE_EMPTY = 0,
  TILE_BLOCK = 1,
  TILE_HALF = 2,
  TILE_ONE_WAY = 99,
};

TileProfile TileShape(uint32_t code);
// Codes 0 to 14 and 99; any other gives TileShape's fallback.
bool IsKnownTileCode(uint32_t code);

// A level's ground: a grid of tile codes (collision) and atlas indices
// (pictures). Cell (col, row) is centred on (col * W, row * H), row 0 at the
// bottom once initialised; W and H are the tile size with the fraction dropped.
class TileMapComponent : public Component<TileMapComponent> {
 public:
  TileMapComponent() = default;

  // Checks the grid, turns it bottom-first, marks the cells under slopes and
  // registers; a map that fails the check is reported and stays unregistered.
  void Initialize() override;
  void Shutdown() override;

  void SetTexture(const std::string& name);
  std::vector<uint32_t> GetCollisionMap() const { return collisionMap; }
  std::vector<uint32_t> GetTextureMap() const { return textureMap; }

  Vector2D CellCenter(uint32_t cell) const;
  // -1 outside the grid.
  int32_t CellIndex(const Vector2D& p) const;
  float CellWidth() const;
  float CellHeight() const;

  // Whether the read data describes a usable grid; `why` names the fault.
  bool Validate(std::string& why) const;
  // Reports unknown tile codes, and an atlas grid count outside 1 to
  // kMaxAtlasCells (which then becomes 1).
  void ReportOddValues();

  static constexpr float kMaxTileDim = 4096.0f;
  static constexpr uint32_t kMaxAtlasCells = 4096;

  Texture* texture = nullptr;
  std::vector<uint32_t> collisionMap;
  std::vector<uint32_t> textureMap;
  std::string textureName;
  Vector2D tileDim;
  uint32_t rows = 0;
  uint32_t columns = 0;
  uint32_t texRows = 0;
  uint32_t texColumns = 0;
  bool valid = false;  // passed the check in Initialize
};

int RegisterTileMapComponentProperties();

// Tile-map prefabs from arbitrary bytes: a map is checked and registered or
// reported and dropped; a registered map answers cell queries and collides a
// box without reading outside its grid.
#include <cstddef>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "physics/TileMapColliderSystem.h"
#include "physics/TileMapComponent.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/LoaderFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder();
  fuzz::RegisterObjects();
  const std::string name = fuzz::WriteInput(data, size, "fuzz_tilemap.json");
  fuzz::LoadedState state;
  TileMapColliderSystem& tiles = TileMapColliderSystem::Instance();
  TileMapColliderSystem::List maps;
  tiles.PushList(&maps);
  tiles.LoadTileMap(name);
  for (const TileMapComponent* map : maps) {
    for (const float x : {-1e6f, -32.0f, 0.0f, 31.5f, 640.0f, 1e6f}) {
      const int32_t cell = map->CellIndex(Vector2D(x, x * 0.5f));
      if (cell >= 0) (void)map->CellCenter(static_cast<uint32_t>(cell));
    }
  }
  tiles.Update(1.0f / 60.0f);
  tiles.RemoveList(&maps);
  return 0;
}

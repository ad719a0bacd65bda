/*
 * Gives the renderer its tile maps as draw records and turns a map's collision codes into debug
 * outlines and lines. The hook reads the lists anew at each call, so maps added after hooking are
 * drawn too.
 */
#include "render/TileMapDrawing.h"

#include <algorithm>

#include "physics/TileMapColliderSystem.h"
#include "physics/TileMapComponent.h"
#include "render/GLRenderSystem.h"

void TileMapDrawing::HookRenderer(GLRenderSystem& renderer) {
  renderer.builder.tileMapSource = [](std::vector<TileMapDraw>& out) {
    for (const TileMapColliderSystem::List* list : TileMapColliderSystem::Instance().lists) {
      for (const TileMapComponent* map : *list) {
        TileMapDraw d;
        d.texture = map->texture;
        d.tileDim = map->tileDim;
        d.columns = map->columns;
        d.rows = map->rows;
        d.texColumns = map->texColumns;
        d.texRows = map->texRows;
        // Only the address is passed, so the map must outlive the use of this record.
        d.textureMap = &map->textureMap;
        out.push_back(d);
      }
    }
  };
}

void TileMapDrawing::BuildDebugShapes(const TileMapComponent& map, std::vector<DebugOutline>& outlines,
                                      std::vector<DebugLine>& lines) {
  const float W = map.CellWidth();
  const float H = map.CellHeight();
  // The smaller count keeps the index inside both the data and the grid. With zero columns it is
  // 0, so the divisions by columns below are never reached.
  const size_t cells = std::min(map.collisionMap.size(), static_cast<size_t>(map.rows) * map.columns);
  for (size_t i = 0; i < cells; ++i) {
    const uint32_t code = map.collisionMap[i];
    if (code == TILE_EMPTY) continue;
    const float col = static_cast<float>(i % map.columns);
    const float row = static_cast<float>(i / map.columns);
    const TileProfile t = TileShape(code);
    if (code == TILE_BLOCK || code == TILE_HALF) {
      // Cells are centred on whole multiples of their size: with W = 32, column 2 spans 48 to 80.
      outlines.push_back({(col - 0.5f) * W, (row - 0.5f) * H, (col + 0.5f) * W, (row - 0.5f + t.base) * H});
      continue;
    }
    const float x0 = (col - 0.5f) * W;
    const float y0 = (row - 0.5f + t.base) * H;
    const float x1 = (col + 0.5f) * W;
    // The rise is measured against the cell's width, not its height: W = 32 and a rise of 0.5 add
    // 16.
    const float y1 = y0 + W * t.rise;
    lines.push_back({x0, y0, x1, y1});
    // The triangle's right angle sits at the lower y: at the left side for a falling slope, at the
    // right for a rising one.
    if (t.rise < 0.0f) {
      lines.push_back({x0, y0, x0, y1});
      lines.push_back({x0, y1, x1, y1});
    } else {
      lines.push_back({x0, y0, x1, y0});
      lines.push_back({x1, y1, x1, y0});
    }
  }
}

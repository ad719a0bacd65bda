#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2D.h"

class Texture;

// A grid of tiles: their pictures and their collision shapes.
class TileMapComponent : public Component<TileMapComponent> {
 public:
  void SetTexture(const std::string& name);

  std::vector<unsigned> collisionMap;
  std::vector<unsigned> textureMap;
  Vector2D tileDim;
  std::string textureName;
  Texture* texture = nullptr;
  unsigned rows = 0;
  unsigned columns = 0;
  unsigned texRows = 0;
  unsigned texColumns = 0;
};

int RegisterTileMapComponentProperties();

#include "physics/TileMapComponent.h"

#include "engine/PropertyRegistration.h"
#include "render/SpriteRegistry.h"

void TileMapComponent::SetTexture(const std::string& name) {
  textureName = name;
  texture = SpriteRegistry::Instance().GetTexture(textureName);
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
  RegisterProperty<T>(
      "TileMapComponent", PROPERTY_STRING, "Texture", [](T& t) { return t.textureName; },
      [](T& t, const std::string& text) { t.SetTexture(text); });
  return 0;
}

namespace {
const int registered = RegisterTileMapComponentProperties();
}

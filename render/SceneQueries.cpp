/*
 * Answers two picking questions by a linear scan, with no index kept between calls. The point
 * query walks the layers it is given and tests each sprite's rectangle; the radius query ignores
 * sprites and compares object positions from the factory's last list.
 */
#include "render/SceneQueries.h"

#include "engine/GameObject.h"
#include "engine/GameObjectFactory.h"
#include "engine/ObjectTag.h"
#include "engine/ScreenLayout.h"
#include "render/SpriteComponent.h"

std::vector<GameObject*> GetObjectsAtPoint(const std::vector<std::vector<SpriteComponent*>*>& layers, int32_t tag,
                                           const Vector2D& point) {
  std::vector<GameObject*> result;
  const float screen = ScreenLayout::Scale();
  for (size_t l = layers.size(); l-- > 0;) {
    if (!layers[l]) continue;
    const std::vector<SpriteComponent*>& layer = *layers[l];
    for (size_t s = layer.size(); s-- > 0;) {
      SpriteComponent* sprite = layer[s];
      if (!sprite) continue;
      GameObject* owner = sprite->GetOwner();
      // With ObjectTag::Any a sprite without an owner passes as well, so the result can then hold
      // null entries.
      if (tag != ObjectTag::Any && (!owner || owner->tag != tag)) continue;
      if (!sprite->visible) continue;
      Matrix4 world;
      sprite->GetWorldMatrix(world);
      // Screen-fixed sprites are drawn scaled to fit the window.
      const float k = world.m[10] == 0.0f ? screen : 1.0f;
      // The diagonal holds the size and m[3], m[7] the centre: width 100 at x 200 covers 150 to
      // 250, both edges included.
      const float w = world.m[0] * k;
      const float h = world.m[5] * k;
      const float cx = world.m[3] * k;
      const float cy = world.m[7] * k;
      if (cx - w * 0.5f <= point.x && point.x <= w * 0.5f + cx && cy - h * 0.5f <= point.y &&
          point.y <= h * 0.5f + cy) {
        result.push_back(owner);
      }
    }
  }
  return result;
}

std::vector<GameObject*> GetObjectsInRadius(const Vector2D& center, int32_t radius) {
  std::vector<GameObject*> result;
  const GameObjectFactory& factory = GameObjectFactory::Instance();
  if (factory.objectLists.empty() || !factory.objectLists.back()) return result;
  // In 64 bits: radius x radius overflows 32 bits beyond 46340.
  const float radiusSquared = static_cast<float>(static_cast<int64_t>(radius) * radius);
  for (GameObject* object : *factory.objectLists.back()) {
    const Vector2D p = object->GetPosition();
    const float dx = p.x - center.x;
    const float dy = p.y - center.y;
    // Comparing squares saves a root: radius 5 takes an object 3 and 4 away, as 25 <= 25.
    if (dy * dy + dx * dx <= radiusSquared) result.push_back(object);
  }
  return result;
}

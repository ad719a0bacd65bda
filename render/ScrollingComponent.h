#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class SpriteComponent;

// A background built from its object's sprites laid side by side along x from
// the object's position, in the sequence "Order" names. Each frame only the
// pieces that overlap the view hold a visible sprite; a piece used more than
// once draws with clones of its sprite, made on demand and reused.
class ScrollingComponent : public Component<ScrollingComponent> {
 public:
  ScrollingComponent() = default;
  ~ScrollingComponent() override;

  void Initialize() override;
  void Shutdown() override;
  virtual void Update(float dt);

  // A sprite of the pool row that is hidden this frame; a clone of the row's
  // first sprite when every one is in use.
  SpriteComponent* GetFreeSprite(size_t row);
  std::vector<int> GetOrder() const { return order; }

  std::vector<float> offsets;  // world x of each piece's left edge
  std::vector<std::vector<SpriteComponent*>> spritePool;
  std::vector<int> order;

 protected:
  // The view's edges for this frame, divided through by the depth factor of
  // the first sprite; false when there is nothing to place.
  bool ViewEdges(float& z, float& left, float& right) const;
  static bool InView(float x, float w, float z, float left, float right) {
    return right > x / z && (x + w) / z > left;
  }
  void HideAll();
  float ParentX(size_t row) const;
};

void RegisterScrollingKeys(const std::string& key);
int RegisterScrollingComponentProperties();

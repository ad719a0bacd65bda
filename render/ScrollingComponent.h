#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class SpriteComponent;

// A background built from its object's sprites laid side by side.
class ScrollingComponent : public Component<ScrollingComponent> {
 public:
  ~ScrollingComponent() override;

  std::vector<int> GetOrder() const { return order; }

  std::vector<float> offsets;
  std::vector<std::vector<SpriteComponent*>> spritePool;
  std::vector<int> order;
};

void RegisterScrollingKeys(const std::string& key);
int RegisterScrollingComponentProperties();

#pragma once
#include "render/ScrollingComponent.h"

// A scrolling background that also moves its pieces by its object's
// horizontal velocity and wraps them around, so a short row of pieces covers
// an endless strip.
class InfiniteScrollingComponent : public ScrollingComponent {
 public:
  InfiniteScrollingComponent() = default;
  ~InfiniteScrollingComponent() override;

  void Initialize() override { ScrollingComponent::Initialize(); }
  void Update(float dt) override;
};

int RegisterInfiniteScrollingComponentProperties();

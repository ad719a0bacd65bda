#pragma once
#include "render/ScrollingComponent.h"

// A scrolling background that moves with its object's velocity and wraps around.
class InfiniteScrollingComponent : public ScrollingComponent {
 public:
  ~InfiniteScrollingComponent() override;
};

int RegisterInfiniteScrollingComponentProperties();

#include "render/InfiniteScrollingComponent.h"

InfiniteScrollingComponent::~InfiniteScrollingComponent() = default;

int RegisterInfiniteScrollingComponentProperties() {
  RegisterScrollingKeys("InfiniteScrollingComponent");
  return 0;
}

namespace {
const int registered = RegisterInfiniteScrollingComponentProperties();
}

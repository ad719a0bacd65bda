#include "render/InfiniteScrollingComponent.h"

int RegisterInfiniteScrollingComponentProperties() {
  RegisterScrollingKeys("InfiniteScrollingComponent");
  return 0;
}

namespace {
const int registered = RegisterInfiniteScrollingComponentProperties();
}

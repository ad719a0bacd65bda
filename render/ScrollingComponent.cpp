#include "render/ScrollingComponent.h"

#include "engine/PropertyRegistration.h"

ScrollingComponent::~ScrollingComponent() = default;

void RegisterScrollingKeys(const std::string& key) { RegisterFieldProperty(key, "Order", &ScrollingComponent::order); }

int RegisterScrollingComponentProperties() {
  RegisterScrollingKeys("ScrollingComponent");
  return 0;
}

namespace {
const int registered = RegisterScrollingComponentProperties();
}

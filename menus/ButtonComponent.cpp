#include "menus/ButtonComponent.h"

#include "engine/PropertyRegistration.h"

ButtonComponent::~ButtonComponent() = default;

int RegisterButtonComponentProperties() {
  RegisterFieldProperty("ButtonComponent", "Hover", &ButtonComponent::hoverName);
  RegisterFieldProperty("ButtonComponent", "Idle", &ButtonComponent::idleName);
  RegisterFieldProperty("ButtonComponent", "Release", &ButtonComponent::releaseName);
  return 0;
}

namespace {
const int registered = RegisterButtonComponentProperties();
}

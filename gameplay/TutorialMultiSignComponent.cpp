#include "gameplay/TutorialMultiSignComponent.h"

#include "engine/PropertyRegistration.h"

TutorialMultiSignComponent::~TutorialMultiSignComponent() = default;

int RegisterTutorialMultiSignComponentProperties() {
  RegisterFieldProperty("TutorialMultiSignComponent", "Interval", &TutorialMultiSignComponent::interval);
  return 0;
}

namespace {
const int registered = RegisterTutorialMultiSignComponentProperties();
}

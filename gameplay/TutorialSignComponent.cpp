#include "gameplay/TutorialSignComponent.h"

#include "engine/PropertyRegistration.h"

TutorialSignComponent::~TutorialSignComponent() = default;

int RegisterTutorialSignComponentProperties() {
  RegisterFieldProperty("TutorialSignComponent", "ImageName", &TutorialSignComponent::imageName);
  RegisterFieldProperty("TutorialSignComponent", "Duration", &TutorialSignComponent::duration);
  return 0;
}

namespace {
const int registered = RegisterTutorialSignComponentProperties();
}

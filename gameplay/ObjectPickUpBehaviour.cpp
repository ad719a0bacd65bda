#include "gameplay/ObjectPickUpBehaviour.h"

#include "engine/PropertyRegistration.h"

ObjectPickUpBehaviour::~ObjectPickUpBehaviour() = default;

int RegisterObjectPickUpBehaviourProperties() {
  RegisterFieldProperty("ObjectPickUpBehaviour", "HealHP", &ObjectPickUpBehaviour::healHP);
  RegisterFieldProperty("ObjectPickUpBehaviour", "HealEnergy", &ObjectPickUpBehaviour::healEnergy);
  return 0;
}

namespace {
const int registered = RegisterObjectPickUpBehaviourProperties();
}

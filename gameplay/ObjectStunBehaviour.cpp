#include "gameplay/ObjectStunBehaviour.h"

#include "engine/PropertyRegistration.h"

ObjectStunBehaviour::~ObjectStunBehaviour() = default;

int RegisterObjectStunBehaviourProperties() {
  RegisterFieldProperty("ObjectStunBehaviour", "Radius", &ObjectStunBehaviour::radius);
  return 0;
}

namespace {
const int registered = RegisterObjectStunBehaviourProperties();
}

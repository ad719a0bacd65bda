#include "gameplay/ObjectExplodeBehaviour.h"

#include "engine/PropertyRegistration.h"

ObjectExplodeBehaviour::~ObjectExplodeBehaviour() = default;

int RegisterObjectExplodeBehaviourProperties() {
  RegisterFieldProperty("ObjectExplodeBehaviour", "Radius", &ObjectExplodeBehaviour::radius);
  RegisterFieldProperty("ObjectExplodeBehaviour", "Damage", &ObjectExplodeBehaviour::damage);
  return 0;
}

namespace {
const int registered = RegisterObjectExplodeBehaviourProperties();
}

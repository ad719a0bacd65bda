#include "gameplay/FireBehaviour.h"

#include "engine/PropertyRegistration.h"

FireBehaviour::~FireBehaviour() = default;

int RegisterFireBehaviourProperties() {
  RegisterFieldProperty("FireBehaviour", "Interval", &FireBehaviour::interval);
  RegisterFieldProperty("FireBehaviour", "Ticks", &FireBehaviour::ticks);
  RegisterFieldProperty("FireBehaviour", "Damage", &FireBehaviour::damage);
  return 0;
}

namespace {
const int registered = RegisterFireBehaviourProperties();
}

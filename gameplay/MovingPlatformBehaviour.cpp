#include "gameplay/MovingPlatformBehaviour.h"

#include "engine/PropertyRegistration.h"

int RegisterMovingPlatformBehaviourProperties() {
  RegisterFieldProperty("MovingPlatformBehaviour", "MoveSpeed", &MovingPlatformBehaviour::moveSpeed);
  return 0;
}

namespace {
const int registered = RegisterMovingPlatformBehaviourProperties();
}

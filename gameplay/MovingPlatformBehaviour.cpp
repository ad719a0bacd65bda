#include "gameplay/MovingPlatformBehaviour.h"

#include "engine/PropertyRegistration.h"

MovingPlatformBehaviour::~MovingPlatformBehaviour() = default;

int RegisterMovingPlatformBehaviourProperties() {
  RegisterFieldProperty("MovingPlatformBehaviour", "MoveSpeed", &MovingPlatformBehaviour::moveSpeed);
  return 0;
}

namespace {
const int registered = RegisterMovingPlatformBehaviourProperties();
}

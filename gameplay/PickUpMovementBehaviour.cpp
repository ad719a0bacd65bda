#include "gameplay/PickUpMovementBehaviour.h"

#include "engine/PropertyRegistration.h"

PickUpMovementBehaviour::~PickUpMovementBehaviour() = default;

int RegisterPickUpMovementBehaviourProperties() {
  RegisterFieldProperty("PickUpMovementBehaviour", "OrbNumber", &PickUpMovementBehaviour::orbNumber);
  RegisterFieldProperty("PickUpMovementBehaviour", "FadeDuration", &PickUpMovementBehaviour::fadeDuration);
  RegisterFieldProperty("PickUpMovementBehaviour", "TargetPos", &PickUpMovementBehaviour::targetPos);
  RegisterFieldProperty("PickUpMovementBehaviour", "ReachTargetTime", &PickUpMovementBehaviour::reachTargetTime);
  RegisterFieldProperty("PickUpMovementBehaviour", "YRadius", &PickUpMovementBehaviour::yRadius);
  RegisterFieldProperty("PickUpMovementBehaviour", "YRadiusRandom", &PickUpMovementBehaviour::yRadiusRandom);
  RegisterFieldProperty("PickUpMovementBehaviour", "YRadiusDiff", &PickUpMovementBehaviour::yRadiusDiff);
  return 0;
}

namespace {
const int registered = RegisterPickUpMovementBehaviourProperties();
}

#include "gameplay/PlayerMoveBehaviour.h"

#include "engine/PropertyRegistration.h"

PlayerMoveBehaviour::~PlayerMoveBehaviour() = default;

int RegisterPlayerMoveBehaviourProperties() {
  RegisterFieldProperty("PlayerMoveBehaviour", "DoubleTapSpeedRequirement", &PlayerMoveBehaviour::doubleTapSpeedRequirement);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashCost", &PlayerMoveBehaviour::dashCost);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashSpeed", &PlayerMoveBehaviour::dashSpeed);
  RegisterFieldProperty("PlayerMoveBehaviour", "DashCD", &PlayerMoveBehaviour::dashCD);
  return 0;
}

namespace {
const int registered = RegisterPlayerMoveBehaviourProperties();
}

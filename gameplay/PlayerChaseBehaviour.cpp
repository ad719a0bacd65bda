#include "gameplay/PlayerChaseBehaviour.h"

#include "engine/PropertyRegistration.h"

PlayerChaseBehaviour::~PlayerChaseBehaviour() = default;

int RegisterPlayerChaseBehaviourProperties() {
  RegisterFieldProperty("PlayerChaseBehaviour", "Speed", &PlayerChaseBehaviour::speed);
  return 0;
}

namespace {
const int registered = RegisterPlayerChaseBehaviourProperties();
}

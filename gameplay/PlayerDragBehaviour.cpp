#include "gameplay/PlayerDragBehaviour.h"

#include "engine/PropertyRegistration.h"

PlayerDragBehaviour::~PlayerDragBehaviour() = default;

int RegisterPlayerDragBehaviourProperties() {
  RegisterFieldProperty("PlayerDragBehaviour", "MinMouseDownTime", &PlayerDragBehaviour::minMouseDownTime);
  RegisterFieldProperty("PlayerDragBehaviour", "DeactivateDistance", &PlayerDragBehaviour::deactivateDistance);
  return 0;
}

namespace {
const int registered = RegisterPlayerDragBehaviourProperties();
}

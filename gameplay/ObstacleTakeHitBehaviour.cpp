#include "gameplay/ObstacleTakeHitBehaviour.h"

#include "engine/PropertyRegistration.h"

ObstacleTakeHitBehaviour::~ObstacleTakeHitBehaviour() = default;

int RegisterObstacleTakeHitBehaviourProperties() {
  RegisterFieldProperty("ObstacleTakeHitBehaviour", "CanStun", &ObstacleTakeHitBehaviour::canStun);
  RegisterFieldProperty("ObstacleTakeHitBehaviour", "CanLunge", &ObstacleTakeHitBehaviour::canLunge);
  RegisterFieldProperty("ObstacleTakeHitBehaviour", "CanKnockBack", &ObstacleTakeHitBehaviour::canKnockBack);
  return 0;
}

namespace {
const int registered = RegisterObstacleTakeHitBehaviourProperties();
}

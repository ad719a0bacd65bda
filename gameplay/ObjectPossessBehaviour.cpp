#include "gameplay/ObjectPossessBehaviour.h"

#include "engine/PropertyRegistration.h"

ObjectPossessBehaviour::~ObjectPossessBehaviour() = default;

int RegisterObjectPossessBehaviourProperties() {
  RegisterFieldProperty("ObjectPossessBehaviour", "PlaySoundOnLand", &ObjectPossessBehaviour::playSoundOnLand);
  RegisterFieldProperty("ObjectPossessBehaviour", "OnLandSoundFile", &ObjectPossessBehaviour::onLandSoundFile);
  RegisterFieldProperty("ObjectPossessBehaviour", "Decay", &ObjectPossessBehaviour::decay);
  RegisterFieldProperty("ObjectPossessBehaviour", "MaxCharge", &ObjectPossessBehaviour::maxCharge);
  return 0;
}

namespace {
const int registered = RegisterObjectPossessBehaviourProperties();
}

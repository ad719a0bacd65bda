#include "gameplay/PlayerPossessBehaviour.h"

#include "engine/PropertyRegistration.h"

PlayerPossessBehaviour::~PlayerPossessBehaviour() = default;

int RegisterPlayerPossessBehaviourProperties() {
  RegisterFieldProperty("PlayerPossessBehaviour", "IndicatorScale", &PlayerPossessBehaviour::indicatorScale);
  RegisterFieldProperty("PlayerPossessBehaviour", "Duration", &PlayerPossessBehaviour::duration);
  return 0;
}

namespace {
const int registered = RegisterPlayerPossessBehaviourProperties();
}

#include "gameplay/PlayerSlowTimeBehaviour.h"

#include "engine/PropertyRegistration.h"

PlayerSlowTimeBehaviour::~PlayerSlowTimeBehaviour() = default;

int RegisterPlayerSlowTimeBehaviourProperties() {
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "OrbFlyingDuration", &PlayerSlowTimeBehaviour::orbFlyingDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "OrbFadeDuration", &PlayerSlowTimeBehaviour::orbFadeDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "BlackFadeDuration", &PlayerSlowTimeBehaviour::blackFadeDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "SlashPopFadeDuration", &PlayerSlowTimeBehaviour::slashPopFadeDuration);
  RegisterFieldProperty("PlayerSlowTimeBehaviour", "SlashPopInterval", &PlayerSlowTimeBehaviour::slashPopInterval);
  return 0;
}

namespace {
const int registered = RegisterPlayerSlowTimeBehaviourProperties();
}

#include "gameplay/PlayerSlashBehaviour.h"

#include "engine/PropertyRegistration.h"

PlayerSlashBehaviour::~PlayerSlashBehaviour() = default;

int RegisterPlayerSlashBehaviourProperties() {
  RegisterFieldProperty("PlayerSlashBehaviour", "SlashJSON", &PlayerSlashBehaviour::slashJSON);
  RegisterFieldProperty("PlayerSlashBehaviour", "MinSlashDist", &PlayerSlashBehaviour::minSlashDist);
  RegisterFieldProperty("PlayerSlashBehaviour", "SlashThickness", &PlayerSlashBehaviour::slashThickness);
  RegisterFieldProperty("PlayerSlashBehaviour", "FadeDuration", &PlayerSlashBehaviour::fadeDuration);
  RegisterFieldProperty("PlayerSlashBehaviour", "RureridiFadeDuration", &PlayerSlashBehaviour::rureridiFadeDuration);
  RegisterFieldProperty("PlayerSlashBehaviour", "DmgApplyAtAlpha", &PlayerSlashBehaviour::dmgApplyAtAlpha);
  RegisterFieldProperty("PlayerSlashBehaviour", "SlashCD", &PlayerSlashBehaviour::slashCD);
  RegisterFieldProperty("PlayerSlashBehaviour", "RureridiJSON", &PlayerSlashBehaviour::rureridiJSON);
  RegisterFieldProperty("PlayerSlashBehaviour", "MaxFocusSlash", &PlayerSlashBehaviour::maxFocusSlash);
  return 0;
}

namespace {
const int registered = RegisterPlayerSlashBehaviourProperties();
}

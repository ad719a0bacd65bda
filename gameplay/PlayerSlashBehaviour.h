#pragma once
#include <string>

#include "engine/Component.h"

// Draws the player's slashes and turns them into hits.
class PlayerSlashBehaviour : public Component<PlayerSlashBehaviour> {
 public:
  ~PlayerSlashBehaviour() override;

  std::string slashJSON;
  float minSlashDist = 0.0f;
  float slashThickness = 0.0f;
  float fadeDuration = 0.0f;
  float rureridiFadeDuration = 0.0f;
  float dmgApplyAtAlpha = 0.0f;
  float slashCD = 0.0f;
  std::string rureridiJSON;
  int maxFocusSlash = 0;
};

int RegisterPlayerSlashBehaviourProperties();

#pragma once
#include "engine/AIComponent.h"

// The player's focus mode.
class PlayerSlowTimeBehaviour : public AIComponent {
 public:
  ~PlayerSlowTimeBehaviour() override;

  float orbFlyingDuration = 0.0f;
  float orbFadeDuration = 0.0f;
  float blackFadeDuration = 0.0f;
  float slashPopFadeDuration = 0.0f;
  float slashPopInterval = 0.0f;
};

int RegisterPlayerSlowTimeBehaviourProperties();

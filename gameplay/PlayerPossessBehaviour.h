#pragma once
#include "engine/Component.h"

// Lets the player take hold of objects.
class PlayerPossessBehaviour : public Component<PlayerPossessBehaviour> {
 public:
  ~PlayerPossessBehaviour() override;

  float indicatorScale = 0.0f;
  float duration = 0.0f;
};

int RegisterPlayerPossessBehaviourProperties();

#pragma once
#include "engine/Component.h"

// Lets the player drag objects with the mouse.
class PlayerDragBehaviour : public Component<PlayerDragBehaviour> {
 public:
  ~PlayerDragBehaviour() override;

  float minMouseDownTime = 0.0f;
  float deactivateDistance = 0.0f;
};

int RegisterPlayerDragBehaviourProperties();

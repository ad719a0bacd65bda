#pragma once
#include "engine/Component.h"

// A pickup that heals the player.
class ObjectPickUpBehaviour : public Component<ObjectPickUpBehaviour> {
 public:
  ~ObjectPickUpBehaviour() override;

  int healHP = 0;
  int healEnergy = 0;
};

int RegisterObjectPickUpBehaviourProperties();

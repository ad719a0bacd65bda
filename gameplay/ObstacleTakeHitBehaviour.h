#pragma once
#include "engine/Component.h"

// Makes an object ring when slashed without being hurt.
class ObstacleTakeHitBehaviour : public Component<ObstacleTakeHitBehaviour> {
 public:
  ~ObstacleTakeHitBehaviour() override;

  bool canStun = false;
  bool canLunge = false;
  bool canKnockBack = false;
};

int RegisterObstacleTakeHitBehaviourProperties();

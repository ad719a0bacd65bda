#pragma once
#include "engine/Component.h"

// Burns its object, dealing damage in ticks.
class FireBehaviour : public Component<FireBehaviour> {
 public:
  ~FireBehaviour() override;

  int interval = 0;
  int ticks = 0;
  int damage = 0;
};

int RegisterFireBehaviourProperties();

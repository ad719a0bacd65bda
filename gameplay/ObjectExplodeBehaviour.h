#pragma once
#include "engine/Component.h"

// Makes its object explode and hurt what stands near it.
class ObjectExplodeBehaviour : public Component<ObjectExplodeBehaviour> {
 public:
  ~ObjectExplodeBehaviour() override;

  int radius = 0;
  int damage = 0;
};

int RegisterObjectExplodeBehaviourProperties();

#pragma once
#include "engine/Component.h"

// When its object dies, every other object with hit points within `radius`
// takes `damage`.
class ObjectExplodeBehaviour : public Component<ObjectExplodeBehaviour> {
 public:
  ObjectExplodeBehaviour();
  ~ObjectExplodeBehaviour() override;

  void OnDeath();

  bool disabled = false;  // the paper lantern chooses between blast and fire
  int radius = 0;
  int damage = 0;
};

int RegisterObjectExplodeBehaviourProperties();

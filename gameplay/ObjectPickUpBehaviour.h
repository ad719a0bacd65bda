#pragma once
#include "engine/Component.h"

class GameObject;

// A pickup: heals the player's hit points at once and gives energy either at
// once or, on a soul orb, when its flying orbs arrive.
class ObjectPickUpBehaviour : public Component<ObjectPickUpBehaviour> {
 public:
  ObjectPickUpBehaviour();
  ~ObjectPickUpBehaviour() override;

  // The collision handler.
  void OnCollide(GameObject* other);

  int healHP = 0;
  int healEnergy = 0;
  bool taken = false;  // only the first touch counts
};

int RegisterObjectPickUpBehaviourProperties();

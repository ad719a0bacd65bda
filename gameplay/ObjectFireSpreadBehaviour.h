#pragma once
#include "engine/Component.h"

// When its object dies, a fire starts where it lay.
class ObjectFireSpreadBehaviour : public Component<ObjectFireSpreadBehaviour> {
 public:
  ObjectFireSpreadBehaviour();
  ~ObjectFireSpreadBehaviour() override;

  void OnDeath();

  bool disabled = false;  // the paper lantern chooses between blast and fire
};

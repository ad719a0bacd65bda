#pragma once
#include "engine/AIComponent.h"

// Flies a spear or an arrow: it faces its flight, hurts the player on contact,
// vanishes on the ground or a wall and fades out once out of range. The
// shooter sets `damage` and the velocity.
class ArrowBehaviour : public AIComponent {
 public:
  ~ArrowBehaviour() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnCollide(GameObject* other);
  void OnTileHit();

  int damage = 0;
  bool spent = false;
  int travelledX = 0;  // whole units: each frame's step is truncated
};

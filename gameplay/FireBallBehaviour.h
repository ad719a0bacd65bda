#pragma once
#include "engine/AIComponent.h"

// Flies an Onmoraki's fireball: it faces its flight, burns the player on
// contact, bursts on the ground or a wall and fades out once out of range.
// The shooter sets `damage` and the velocity.
class FireBallBehaviour : public AIComponent {
 public:
  ~FireBallBehaviour() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnCollide(GameObject* other);
  void OnTileHit();

  int damage = 0;
  int travelledX = 0;  // whole units: each frame's step is truncated
  bool spent = false;
};

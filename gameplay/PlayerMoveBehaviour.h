#pragma once
#include "engine/Component.h"

// The heroine's walking, jumping, dashing and damage.
class PlayerMoveBehaviour : public Component<PlayerMoveBehaviour> {
 public:
  ~PlayerMoveBehaviour() override;

  // A level start: the heroine is alive again and the screen effect is off.
  void Initialize() override;
  // Damage from a source at x. Running out of hit points starts the death and
  // game-over sequence; 999999 is the fall out of the level.
  void TakeDamage(int damage, float sourceX);

  float doubleTapSpeedRequirement = 0.0f;
  int dashCost = 0;
  float dashSpeed = 0.0f;
  float dashCD = 0.0f;
  bool invulnerable = false;
  bool dashing = false;

 private:
  void StartDeath();
};

int RegisterPlayerMoveBehaviourProperties();

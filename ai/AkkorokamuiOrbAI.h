#pragma once
#include "engine/AIComponent.h"

class GameObject;

// An orb of the sea boss's volley: falls onto the aim marker of its pass and
// bursts there; hurts the player once on touch.
class AkkorokamuiOrbAI : public AIComponent {
 public:
  ~AkkorokamuiOrbAI() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnCollide(GameObject* other);
  // Only the first call acts: burst, fade out and go.
  void Explode();

  bool exploded = false;
  bool hitPlayer = false;
  int key = 0;  // the pass whose markers it bursts on
};

#pragma once
#include "engine/AIComponent.h"

class GameObject;

// An aim marker of the sea boss's volley: bursts the first orb of its own pass
// that reaches it and goes with it; orbs of the other pass fall through.
class AkkorokamuiAimAI : public AIComponent {
 public:
  ~AkkorokamuiAimAI() override;

  void Initialize() override;
  void OnCollide(GameObject* other);

  bool triggered = false;
  int key = 0;
};

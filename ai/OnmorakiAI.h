#pragma once
#include "engine/AIComponent.h"

// The flying Onmoraki.
class OnmorakiAI : public AIComponent {
 public:
  ~OnmorakiAI() override;

  int energyRecovery = 0;
  int range = 0;
  float attackCD = 0.0f;
  GameObject* player = nullptr;  // written by the AI manager instead of target
};

int RegisterOnmorakiAIProperties();

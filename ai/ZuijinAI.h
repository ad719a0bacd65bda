#pragma once
#include "engine/AIComponent.h"

// The jumping guardian Zuijin.
class ZuijinAI : public AIComponent {
 public:
  ~ZuijinAI() override;

  int energyRecovery = 0;
  float idleDuration = 0.0f;
  int jumpX = 0;
  int jumpY = 0;
  int range = 0;
  int minRange = 0;
  bool dropOrb = false;
  GameObject* player = nullptr;  // written by the AI manager instead of target
};

int RegisterZuijinAIProperties();

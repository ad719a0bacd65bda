#pragma once
#include "engine/AIComponent.h"

// A small offspring of the sea boss.
class AkkorokamuiMiniAI : public AIComponent {
 public:
  ~AkkorokamuiMiniAI() override;

  int minY = 0;
  int maxY = 0;
};

int RegisterAkkorokamuiMiniAIProperties();

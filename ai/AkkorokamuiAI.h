#pragma once
#include "engine/AIComponent.h"

// The sea boss.
class AkkorokamuiAI : public AIComponent {
 public:
  ~AkkorokamuiAI() override;

  int nearTransitStartY = 0;
  int nearTransitEndY = 0;
  int farTransitStartY = 0;
  int farTransitEndY = 0;
  int transitSpeed = 0;
  int tentacleStartY = 0;
  int tentacleEndY = 0;
  int tentacleSpeed = 0;
  int tentacleHP1 = 0;
  int tentacleHP2 = 0;
  int tentacleHP3 = 0;
  int mainBodyHP = 0;
};

int RegisterAkkorokamuiAIProperties();

#pragma once
#include "engine/AIComponent.h"

// A small tentacle of the sea boss.
class TentacleMiniAI : public AIComponent {
 public:
  ~TentacleMiniAI() override;

  int idleCycles = 0;
};

int RegisterTentacleMiniAIProperties();

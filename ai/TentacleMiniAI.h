#pragma once
#include "engine/AIComponent.h"

// A small tentacle of the sea boss.
class TentacleMiniAI : public AIComponent {
 public:
  int idleCycles = 0;
};

int RegisterTentacleMiniAIProperties();

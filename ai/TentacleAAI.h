#pragma once
#include "engine/AIComponent.h"

// A tentacle of the sea boss that sweeps.
class TentacleAAI : public AIComponent {
 public:
  ~TentacleAAI() override;

  int idleCycles = 0;
};

int RegisterTentacleAAIProperties();

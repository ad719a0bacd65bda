#pragma once
#include "engine/AIComponent.h"

// A tentacle of the sea boss that smashes.
class TentacleBAI : public AIComponent {
 public:
  int idleCycles = 0;
};

int RegisterTentacleBAIProperties();

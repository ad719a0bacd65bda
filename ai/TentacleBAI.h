#pragma once
#include "engine/AIComponent.h"

// A tentacle of the sea boss that smashes.
class TentacleBAI : public AIComponent {
 public:
  ~TentacleBAI() override;

  int idleCycles = 0;
};

int RegisterTentacleBAIProperties();

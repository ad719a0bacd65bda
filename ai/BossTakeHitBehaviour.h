#pragma once
#include "gameplay/TakeHitDirectionBehaviour.h"

// The sea boss's take-hit behaviour, blocking by direction like its base.
class BossTakeHitBehaviour : public TakeHitDirectionBehaviour {
 public:
  ~BossTakeHitBehaviour() override;
};

int RegisterBossTakeHitBehaviourProperties();

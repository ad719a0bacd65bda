#pragma once
#include "engine/Component.h"

// How much damage and force a slash of a given length deals.
class SlashStatComponent : public Component<SlashStatComponent> {
 public:
  ~SlashStatComponent() override;

  float minDmg = 0.0f;
  float maxDmg = 0.0f;
  float dmgPerDistance = 0.0f;
  float minForce = 0.0f;
  float forcePerDmg = 0.0f;
  int lungeForce = 0;
  int knockBackForce = 0;
};

int RegisterSlashStatComponentProperties();

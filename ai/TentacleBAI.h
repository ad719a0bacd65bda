#pragma once
#include "ai/TentacleAAI.h"

// A large tentacle of the sea boss that smashes down with a camera shake.
// Same sheets, fields and idle cycle as the piercing kind; only the attack
// differs, and it has no thrust.
class TentacleBAI : public TentacleAAI {
 public:
  ~TentacleBAI() override;

  void StartAttack() override;
  void OnSmashEnd();

 protected:
  const char* Kind() const override { return "TentacleB"; }
  void BindAttackCallbacks() override;
};

int RegisterTentacleBAIProperties();

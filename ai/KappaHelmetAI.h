#pragma once
#include "ai/KappaAI.h"
#include "engine/Timer.h"

// The helmeted Kappa: walks straight at the player, swings within reach and
// idles two seconds after each swing. Leaps out of the water like the others.
class KappaHelmetAI : public KappaAI {
 public:
  ~KappaHelmetAI() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnSlowTime(bool on) override;
  void OnBelowWater(Vector2D playerPosition) override;

  void OnEmerged();
  void OnAttackEnd();
  void OnWalkTimer();

  Timer<KappaHelmetAI>* walkTimer = nullptr;
  bool emerged = false;
  int energyRecovery = 0;
  int attackRange = 0;
  bool walkReady = true;

 private:
  void BuildTree();
  bool IsPlayerInRange();
  bool WalkTowardsPlayer();
  float DistanceSquaredToTarget() const;
};

int RegisterKappaHelmetAIProperties();

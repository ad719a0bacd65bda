#pragma once
#include "ai/KappaAI.h"
#include "engine/Timer.h"

// The patrolling Kappa: walks to and fro until it sees the player, draws back,
// charges at double speed, strikes within reach, recovers and idles. Leaps up
// to a player on a floor high above, or out of the water under one.
class KappaMeleeAI : public KappaAI {
 public:
  ~KappaMeleeAI() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnSlowTime(bool on) override;
  void OnBelowWater(Vector2D playerPosition) override;

  // Animation ends and the charge timer.
  void OnEmerged();
  void OnDrawBackEnd();
  void OnRecoverEnd();
  void OnChargeTimer();

  Timer<KappaMeleeAI>* chargeTimer = nullptr;
  bool emerged = false;
  bool dropOrb = false;
  float attackDuration = 0.0f;
  int energyRecovery = 0;
  int sightRange = 0;
  int attackRange = 0;
  int patrolRadius = 0;
  int patrolDistance = 0;
  bool movingLeft = false;
  bool recovering = false;
  bool chargeReady = true;

 private:
  void BuildTree();
  bool CanSeePlayer();
  bool IsBesidePlayer();
  bool Charge();
  bool Patrol();
  bool EndIdle();
  void FaceTarget();
  float DistanceSquaredToTarget() const;
};

int RegisterKappaMeleeAIProperties();

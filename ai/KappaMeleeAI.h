#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class DecisionTree;

// The patrolling Kappa: walks to and fro until it sees the player, draws back,
// charges at double speed, strikes within reach, recovers and idles. Leaps up
// to a player on a floor high above, or out of the water under one.
class KappaMeleeAI : public AIComponent {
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

  DecisionTree* tree = nullptr;
  Timer<KappaMeleeAI>* clock = nullptr;  // idle and stun time
  Timer<KappaMeleeAI>* chargeTimer = nullptr;
  GameObject* stunEffect = nullptr;
  GameObject* deathEffect = nullptr;
  GameObject* splashEffect = nullptr;
  bool stunStarted = false;
  bool emerged = false;
  AnimationSpriteCom* sprite = nullptr;
  bool dropOrb = false;
  float attackDuration = 0.0f;
  int energyRecovery = 0;
  int sightRange = 0;
  int attackRange = 0;
  int patrolRadius = 0;
  int patrolDistance = 0;
  bool movingLeft = false;
  bool recovering = false;
  int jumpTargetY = 0;
  int lastY = 0;
  bool jumping = false;
  bool chargeReady = true;
  bool splashPending = false;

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

#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class DecisionTree;

// The helmeted Kappa: walks straight at the player, swings within reach and
// idles two seconds after each swing. Leaps out of the water like the others.
class KappaHelmetAI : public AIComponent {
 public:
  ~KappaHelmetAI() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnSlowTime(bool on) override;
  void OnBelowWater(Vector2D playerPosition) override;

  void OnEmerged();
  void OnAttackEnd();
  void OnWalkTimer();

  DecisionTree* tree = nullptr;
  Timer<KappaHelmetAI>* clock = nullptr;
  Timer<KappaHelmetAI>* walkTimer = nullptr;
  GameObject* stunEffect = nullptr;
  GameObject* deathEffect = nullptr;
  GameObject* splashEffect = nullptr;
  bool stunStarted = false;
  bool emerged = false;
  AnimationSpriteCom* sprite = nullptr;
  int energyRecovery = 0;
  int attackRange = 0;
  bool walkReady = true;
  bool splashPending = false;
  int jumpTargetY = 0;
  int lastY = 0;
  bool jumping = false;

 private:
  void BuildTree();
  bool IsDoneIdling();
  bool IsPlayerInRange();
  bool WalkTowardsPlayer();
  float DistanceSquaredToTarget() const;
};

int RegisterKappaHelmetAIProperties();

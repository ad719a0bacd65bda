#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class DecisionTree;

// The stationary spear thrower: comes out of its shell while the player is in
// sight, throws one spear per emergence and ducks back a second later. Only
// out of the shell can it be hurt.
class KappaShieldAI : public AIComponent {
 public:
  static constexpr const char* kSpear = "Prefab/spear.json";

  ~KappaShieldAI() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnSlowTime(bool on) override;

  void OnEmerged();
  void OnHidden();
  void OnAttackEnd();
  void OnHideTimer();

  DecisionTree* tree = nullptr;
  Timer<KappaShieldAI>* clock = nullptr;
  Timer<KappaShieldAI>* hideTimer = nullptr;
  GameObject* stunEffect = nullptr;
  GameObject* deathEffect = nullptr;
  bool stunStarted = false;
  bool up = true;
  bool hiding = false;
  bool canShoot = false;
  bool raised = false;  // the first "emerge" has ended
  AnimationSpriteCom* sprite = nullptr;
  int energyRecovery = 0;
  int sightRange = 0;
  int shotSpeed = 0;

 private:
  void BuildTree();
  bool IsDoneIdling();
  bool IsPlayerInRange();
  void Throw();
  bool Emerge();
  bool Hide();
};

int RegisterKappaShieldAIProperties();

#pragma once
#include "ai/KappaAI.h"
#include "engine/Timer.h"

// The stationary spear thrower: comes out of its shell while the player is in
// sight, throws one spear per emergence and ducks back a second later. Only
// out of the shell can it be hurt.
class KappaShieldAI : public KappaAI {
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

  Timer<KappaShieldAI>* hideTimer = nullptr;
  bool up = true;
  bool hiding = false;
  bool canShoot = false;
  bool raised = false;  // the first "emerge" has ended
  int energyRecovery = 0;
  int sightRange = 0;
  int shotSpeed = 0;

 private:
  void BuildTree();
  bool IsPlayerInRange();
  void Throw();
  bool Emerge();
  bool Hide();
};

int RegisterKappaShieldAIProperties();

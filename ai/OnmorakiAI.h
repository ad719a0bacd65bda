#pragma once
#include <cstdint>

#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class DecisionTree;
class OnmorakiSpawnAI;
class PhysicsCom;

// The flying fire bird: hovers toward the player, bobbing, keeps a distance of
// its own, and spits a fireball when the player is within range. Its death is
// announced to the spawners.
class OnmorakiAI : public AIComponent {
 public:
  static constexpr const char* kFireBall = "Prefab/fireball.json";
  static constexpr float kShotSpeed = 300.0f;

  ~OnmorakiAI() override;

  void Initialize() override;
  void Shutdown() override;
  void Update(float dt) override;
  void OnSlowTime(bool on) override;

  void OnAIPause(bool resumed);
  void OnChargeEnd();
  void OnAttackEnd();

  GameObject* player = nullptr;  // written by the AI manager or the spawner
  DecisionTree* tree = nullptr;
  Timer<OnmorakiAI>* clock = nullptr;
  Timer<OnmorakiAI>* bobClock = nullptr;
  AnimationSpriteCom* sprite = nullptr;
  GameObject* deathEffect = nullptr;
  bool stunStarted = false;
  float attackCD = 0.0f;
  int range = 0;
  int energyRecovery = 0;
  PhysicsCom* physics = nullptr;
  int speed = 0;
  int keepAway = 0;
  OnmorakiSpawnAI* spawner = nullptr;  // compared only, never followed
  bool canShoot = false;
  int32_t pauseListenerId = -1;

 private:
  void BuildTree();
  void Hover();
  bool IsDoneIdling();
  bool Idle();
  bool IsPlayerInRange();
  bool Shoot();
  bool Stun();
  bool Die();
  void StopListening();
};

int RegisterOnmorakiAIProperties();

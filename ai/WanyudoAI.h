#pragma once
#include <array>

#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class DecisionTree;
class ParticleSystem;

// The flaming wheel: patrols a stretch and idles at its ends; a player within
// range at its own height makes it spin up and hurl itself at the spot where
// the player stood, knocking the player back on contact.
class WanyudoAI : public AIComponent {
 public:
  static constexpr int kTrailCount = 4;

  ~WanyudoAI() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnSlowTime(bool on) override;
  void OnCollide(GameObject* other);
  void ResetPatrol();
  void SetFacing(bool faceRight);

  DecisionTree* tree = nullptr;
  int energyRecovery = 0;
  int range = 0;
  int patrolRadius = 0;
  float idleDuration = 0.0f;
  float knockBackAngle = 0.0f;
  float knockBackForce = 0.0f;
  Timer<WanyudoAI>* clock = nullptr;
  Vector2D attackTarget;
  Vector2D attackStart;
  bool hitPlayer = false;
  bool stunStarted = false;
  bool dropOrb = false;
  bool movingLeft = true;
  int patrolDistance = 0;
  AnimationSpriteCom* sheet1 = nullptr;
  AnimationSpriteCom* sheet2 = nullptr;
  GameObject* stunEffect = nullptr;
  GameObject* deathEffect = nullptr;
  std::array<ParticleSystem*, kTrailCount> trail{};
  std::array<int, kTrailCount> trailOffsetX{};

 private:
  void BuildTree();
  void Play(const char* animation);
  bool Idle();
  bool IsDoneIdling();
  bool HasArrived();
  bool IsPlayerInRange();
  bool Patrol();
  bool IsSpinDone();
  bool FlyTowardsPlayer();
  bool Stun();
  bool Die();
};

int RegisterWanyudoAIProperties();

#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

class AnimationSpriteCom;
class DecisionTree;

// The jumping archer: idles, then jumps; every second jump is an attack jump
// that, with the player in range, shoots an arrow from the top of the jump on
// an arc that meets the player. The plain jumps reposition it.
class ZuijinAI : public AIComponent {
 public:
  static constexpr const char* kArrow = "Prefab/arrow.json";
  static constexpr float kArrowFlightSeconds = 0.4f;

  ~ZuijinAI() override;

  void Initialize() override;
  void Update(float dt) override;
  void OnLand();

  GameObject* player = nullptr;  // written by the AI manager instead of target
  DecisionTree* tree = nullptr;
  Timer<ZuijinAI>* clock = nullptr;
  AnimationSpriteCom* sprite = nullptr;
  GameObject* stunEffect = nullptr;
  GameObject* deathEffect = nullptr;
  bool airborne = false;
  bool readyToAttack = true;
  bool attackJump = false;
  bool stunStarted = false;
  bool dropOrb = false;
  float idleDuration = 0.0f;
  int energyRecovery = 0;
  int jumpX = 0;
  int jumpY = 0;
  int range = 0;
  int minRange = 0;

 private:
  void BuildTree();
  void Play(const char* animation);
  bool IsDead();
  bool Die();
  bool Stun();
  bool IsIdleDone();
  bool IsAtMaxHeight();
  bool IsEnemyAround();
  bool Jump();
  bool Fall();
  bool Attack();
};

int RegisterZuijinAIProperties();

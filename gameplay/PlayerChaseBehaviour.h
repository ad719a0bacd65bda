#pragma once
#include "engine/AIComponent.h"
#include "engine/Timer.h"

class GameObject;

// A dormant behaviour: steers its owner toward `chaseTarget`, faster the
// longer the chase runs; touching the player hides it and lets her slash
// again. Nothing in the game sets a target or starts a chase.
class PlayerChaseBehaviour : public AIComponent {
 public:
  PlayerChaseBehaviour() = default;
  PlayerChaseBehaviour(const PlayerChaseBehaviour&) = delete;
  PlayerChaseBehaviour& operator=(const PlayerChaseBehaviour&) = delete;
  ~PlayerChaseBehaviour() override;

  // Joins AIManager, binds the collision message, makes the chase clock.
  void Initialize() override;
  void Update(float dt) override;
  void OnCollide(GameObject* other);

  GameObject* chaseTarget = nullptr;
  float speed = 0.0f;
  Timer<PlayerChaseBehaviour>* chaseTimer = nullptr;  // owned by TimerManager
  bool chasing = false;
};

int RegisterPlayerChaseBehaviourProperties();

#pragma once
#include "engine/Component.h"
#include "engine/Timer.h"

class GameObject;

// A dormant part of the player: after `duration` seconds its timer puts a
// pending target (a Wanyudo) into the possessed state. Nothing in the game
// gives it a target or starts its timer, but the controller moves the
// heroine only while the player carries it, so it loads from the prefab.
class PlayerPossessBehaviour : public Component<PlayerPossessBehaviour> {
 public:
  PlayerPossessBehaviour() = default;
  PlayerPossessBehaviour(const PlayerPossessBehaviour&) = delete;
  PlayerPossessBehaviour& operator=(const PlayerPossessBehaviour&) = delete;
  ~PlayerPossessBehaviour() override;

  // Makes the possess timer (stopped).
  void Initialize() override;
  // The timer's callback: the pending target becomes the possessed one.
  void OnPossessTimer();

  GameObject* pendingTarget = nullptr;
  GameObject* possessedTarget = nullptr;
  Timer<PlayerPossessBehaviour>* possessTimer = nullptr;  // owned by TimerManager
  float indicatorScale = 0.0f;
  float duration = 0.0f;
};

int RegisterPlayerPossessBehaviourProperties();

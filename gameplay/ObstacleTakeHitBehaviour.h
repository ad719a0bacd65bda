#pragma once
#include "engine/Component.h"
#include "engine/Timer.h"

class GameObject;

// Makes an object ring when slashed without being hurt.
class ObstacleTakeHitBehaviour : public Component<ObstacleTakeHitBehaviour> {
 public:
  ObstacleTakeHitBehaviour();
  ObstacleTakeHitBehaviour(const ObstacleTakeHitBehaviour&) = delete;
  ObstacleTakeHitBehaviour& operator=(const ObstacleTakeHitBehaviour&) = delete;
  ~ObstacleTakeHitBehaviour() override;

  void Shutdown() override;
  // Reads the properties, then listens to collisions.
  void Deserialize(const rapidjson::Value& data, int& index) override;

  void OnCollide(GameObject* other);
  void OnHitStopEnd();

  // Nothing starts it; the Zuijin asks whether it runs.
  Timer<ObstacleTakeHitBehaviour>* hitStopTimer = nullptr;  // owned by TimerManager
  bool canStun = false;
  bool canLunge = false;
  bool canKnockBack = false;
};

int RegisterObstacleTakeHitBehaviourProperties();

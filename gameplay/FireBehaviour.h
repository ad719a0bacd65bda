#pragma once
#include "engine/Component.h"
#include "engine/Timer.h"

// A burning patch: once a second, `ticks` times (0: forever), it hurts
// everything touching it; the last tick also plays "dead", whose end removes
// the fire. It starts burning as soon as its prefab is read.
class FireBehaviour : public Component<FireBehaviour> {
 public:
  FireBehaviour() = default;
  FireBehaviour(const FireBehaviour&) = delete;
  FireBehaviour& operator=(const FireBehaviour&) = delete;
  ~FireBehaviour() override;

  void Shutdown() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;
  void Tick();

  int interval = 0;  // read but unused: the fire always ticks once a second
  int ticks = 0;
  int damage = 0;
  Timer<FireBehaviour>* tickTimer = nullptr;  // owned by TimerManager
};

int RegisterFireBehaviourProperties();

#pragma once
#include <cstdint>

#include "engine/CallbackMap.h"
#include "engine/Component.h"
#include "engine/Vector2D.h"

class GameObject;

// What an enemy is doing; the gameplay state reads AI_DEAD.
enum AIState : int32_t {
  AI_IDLE = 0,
  AI_POSSESSED = 3,
  AI_DEAD = 4,
  AI_STUNNED = 5,
  AI_READY = 6,
  AI_DRAWING_BACK = 7,
  AI_ATTACKING = 8,
  AI_RECOVERING = 9,
};

// The base of every component with a per-frame update of its own (enemies,
// the player's and the objects' behaviours). Subclasses register with
// AIManager in their Initialize; Shutdown takes them out again.
class AIComponent : public Component<AIComponent> {
 public:
  void Shutdown() override;
  virtual void Update(float) {}
  virtual void OnSlowTime(bool) {}
  virtual void OnBelowWater(Vector2D) {}

  int32_t state = AI_IDLE;
  GameObject* target = nullptr;  // the player; not owned
  CallbackMap callbacks;  // a decision tree's code, by node id
  bool ambushMember = false;
};

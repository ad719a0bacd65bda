#pragma once
#include "engine/AIComponent.h"
#include "engine/Vector2D.h"

class GameObject;

// A thrown object that stuns the flying and leaping enemies it passes near,
// and breaks when it lands after stunning something.
class ObjectStunBehaviour : public AIComponent {
 public:
  ~ObjectStunBehaviour() override;

  // Joins the AI updates and listens to collisions.
  void Initialize() override;
  void Update(float dt) override;
  void OnCollide(GameObject* other);

  Vector2D releasePos;  // written by the drag behaviour
  bool thrown = false;  // armed by a release, cleared by the first landing
  int radius = 0;
  bool stunnedSomething = false;
};

int RegisterObjectStunBehaviourProperties();

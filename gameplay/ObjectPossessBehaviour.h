#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Vector2D.h"

class GameObject;

// A throwable object: once thrown it may sound when it lands and, with decay
// on, crack a step further at every landing far from where it was thrown,
// until it breaks.
class ObjectPossessBehaviour : public Component<ObjectPossessBehaviour> {
 public:
  ObjectPossessBehaviour();
  ~ObjectPossessBehaviour() override;

  void OnCollide(GameObject* other);
  void Crack();
  void OnDeath();

  GameObject* holder = nullptr;  // whoever holds it; let go when it dies
  Vector2D throwOrigin;
  bool thrown = false;  // armed by a release, cleared by the first landing
  bool playSoundOnLand = false;
  std::string onLandSoundFile;
  bool decay = false;
  int maxCharge = 0;
  int crackCount = 0;
};

int RegisterObjectPossessBehaviourProperties();

#pragma once
#include "engine/Component.h"

class GameObject;

// A hanging paper lantern: a stroke through its body hurts it by the
// stroke's length (it explodes when it dies); a stroke through its string
// only drops it, and it dies in fire on the first platform it lands on.
class PaperLanternTakeHitBehaviour : public Component<PaperLanternTakeHitBehaviour> {
 public:
  // Reads the properties, then listens to collisions.
  void Deserialize(const rapidjson::Value& data, int& index) override;

  void OnCollide(GameObject* other);
  void OnLanding(GameObject* other);

  bool fallen = false;  // the string has been cut
};

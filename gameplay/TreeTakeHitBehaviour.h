#pragma once
#include "engine/Component.h"

class GameObject;

// A tree that strokes hurt by their length; felled, it stays in the level as
// a piece of ground.
class TreeTakeHitBehaviour : public Component<TreeTakeHitBehaviour> {
 public:
  // Reads the properties, then listens to collisions.
  void Deserialize(const rapidjson::Value& data, int& index) override;

  void OnCollide(GameObject* other);
  void Fall();
};

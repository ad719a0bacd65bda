#pragma once
#include "engine/Component.h"

class GameObject;

// One camera: what it follows and where its position lives (the translation
// cells of the view matrix). Made by CameraManager, never read from a prefab.
class CameraComponent : public Component<CameraComponent> {
 public:
  void Initialize() override;
  void Shutdown() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;
  void Serialize(rapidjson::Value& object, JsonAllocator& allocator) override;
  BaseComponent* Clone() override;

  GameObject* target = nullptr;  // not owned; null when nothing is followed
  float* cellX = nullptr;        // translation x of the view: minus the camera x
  float* cellY = nullptr;        // translation y of the view: minus the camera y
};

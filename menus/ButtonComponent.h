#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"

// A menu button: the named actions it runs when hovered, idle and released,
// bound from ButtonManager's tables when the prefab is read.
class ButtonComponent : public Component<ButtonComponent> {
 public:
  ~ButtonComponent() override;

  void Initialize() override;
  void Shutdown() override;
  void Deserialize(const rapidjson::Value& data, int& index) override;

  void OnHover();
  void OnIdle();
  void OnRelease();

  std::function<void()> onHover;
  std::function<void()> onIdle;
  std::function<void()> onRelease;
  std::string hoverName;
  std::string idleName;
  std::string releaseName;
};

int RegisterButtonComponentProperties();

#pragma once
#include <string>

#include "engine/Component.h"

// A menu button: the animations it shows when idle, hovered and released.
class ButtonComponent : public Component<ButtonComponent> {
 public:
  ~ButtonComponent() override;

  std::string hoverName;
  std::string idleName;
  std::string releaseName;
};

int RegisterButtonComponentProperties();

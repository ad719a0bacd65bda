#pragma once
#include <string>

#include "engine/AIComponent.h"

// A sign that shows a tutorial picture while the player stands near it.
class TutorialSignComponent : public AIComponent {
 public:
  ~TutorialSignComponent() override;

  std::string imageName;
  float duration = 0.0f;
};

int RegisterTutorialSignComponentProperties();

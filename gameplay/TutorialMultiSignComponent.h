#pragma once
#include "engine/AIComponent.h"

// A tutorial sign that pages through several pictures.
class TutorialMultiSignComponent : public AIComponent {
 public:
  ~TutorialMultiSignComponent() override;

  float interval = 0.0f;
};

int RegisterTutorialMultiSignComponentProperties();

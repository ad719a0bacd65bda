#pragma once
#include "engine/AIComponent.h"

// A tutorial sign that pages through several pictures.
class TutorialMultiSignComponent : public AIComponent {
 public:
  float interval = 0.0f;
};

int RegisterTutorialMultiSignComponentProperties();

#pragma once
#include <vector>

#include "engine/AIComponent.h"

class SpriteComponent;

// Pages through the pictures of the sign components of its object while the
// sign is open, `interval` seconds each; hides them all while it is closed.
class TutorialMultiSignComponent : public AIComponent {
 public:
  ~TutorialMultiSignComponent() override;

  void Initialize() override;
  void Update(float dt) override;

  std::vector<SpriteComponent*> pictures;  // the sign components' image sprites
  float openTime = 0.0f;                   // time spent open so far
  float interval = 0.0f;
};

int RegisterTutorialMultiSignComponentProperties();

#pragma once
#include "engine/AIComponent.h"

class ConePS;

// Keeps a level-wide particle emitter at the top centre of the view.
class LevelParticleControlComponent : public AIComponent {
 public:
  ~LevelParticleControlComponent() override;

  void Initialize() override;
  void Update(float dt) override;

  ConePS* particles = nullptr;  // the owner's
};

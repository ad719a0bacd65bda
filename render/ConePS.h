#pragma once
#include "render/ParticleSystem.h"

// Spawns along a horizontal strip and throws particles upward in a cone.
class ConePS : public ParticleSystem {
 public:
  ConePS() = default;
  ~ConePS() override = default;

  void Initialize() override;
  void InitParticle(Particle& particle) override;

  float angle = 0.0f;   // widest tilt away from straight up, degrees
  float radius = 0.0f;  // half the width of the spawn strip
};

int RegisterConePSProperties();

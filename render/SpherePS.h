#pragma once
#include "render/ParticleSystem.h"

// Spawns inside a disc and throws particles in any direction.
class SpherePS : public ParticleSystem {
 public:
  SpherePS() = default;
  ~SpherePS() override = default;

  void Initialize() override;
  void InitParticle(Particle& particle) override;

  float radius = 0.0f;  // radius of the spawn disc
};

int RegisterSpherePSProperties();

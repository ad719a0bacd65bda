/*
 * Registers the cone emitter's two own fields as properties at start-up, and gives each new
 * particle a place on a flat strip, a speed and a direction leaning away from the strip's centre.
 */
#include "render/ConePS.h"

#include <algorithm>
#include <cmath>

#include "engine/PropertyRegistration.h"
#include "engine/Random.h"

void ConePS::Initialize() {
  ParticleSystem::Initialize();
  JoinManager();
}

void ConePS::InitParticle(Particle& p) {
  const Vector2D base = SpawnBase();
  p.position.x = base.x - radius + Uniform() * 2.0f * radius;
  p.position.y = base.y;
  p.speed = startSpeed * (0.7f + 0.3f * Uniform());
  const int side = p.position.x <= base.x ? 1 : -1;
  const int a = static_cast<int>(angle);  // toward zero
  const int lo = std::min(a, 0), hi = std::max(a, 0);
  // With angle 30, k runs from 0 to 30 and the left half gets 90 to 120 degrees; the + 1 keeps the
  // divisor above zero at angle 0.
  const int k = lo + GameRand() % (hi - lo + 1);
  p.direction = Direction(90.0f + static_cast<float>(side * k));
}

int RegisterConePSProperties() {
  const std::string key = "ConePS";
  ParticleSystem::RegisterCommonProperties(key);
  RegisterFieldProperty<ConePS, float>(key, "Angle", &ConePS::angle);
  RegisterFieldProperty<ConePS, float>(key, "Radius", &ConePS::radius);
  ParticleSystem::RegisterTailProperties(key);
  return 0;
}

namespace {
const int registered = RegisterConePSProperties();
}

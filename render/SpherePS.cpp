/*
 * Picks each start point in polar form, a random distance and angle from the spawn base, then
 * draws a second, independent angle for the flight.
 */
#include "render/SpherePS.h"

#include <cmath>
#include <limits>

#include "engine/PropertyRegistration.h"
#include "engine/Random.h"

void SpherePS::Initialize() {
  ParticleSystem::Initialize();
  JoinManager();
}

void SpherePS::InitParticle(Particle& p) {
  const Vector2D base = SpawnBase();
  // The distance, not the area, is scaled by the random factor, so spawns crowd towards the
  // centre.
  const float d = radius * Uniform();
  const float a = static_cast<float>(GameRand() % 361) * (3.1415927f / 180.0f);
  Vector2D off(d * std::cos(a), d * std::sin(a));
  const float eps = std::numeric_limits<float>::epsilon();
  // The float cosine of 90 degrees is not exactly 0; such residues are snapped to zero.
  if (std::fabs(off.x) < eps) off.x = 0.0f;
  if (std::fabs(off.y) < eps) off.y = 0.0f;
  p.position = base + off;
  p.speed = startSpeed * (0.7f + 0.3f * Uniform());
  p.direction = Direction(static_cast<float>(GameRand() % 361));
}

int RegisterSpherePSProperties() {
  const std::string key = "SpherePS";
  ParticleSystem::RegisterCommonProperties(key);
  RegisterFieldProperty<SpherePS, float>(key, "Radius", &SpherePS::radius);
  ParticleSystem::RegisterTailProperties(key);
  return 0;
}

namespace {
const int registered = RegisterSpherePSProperties();
}

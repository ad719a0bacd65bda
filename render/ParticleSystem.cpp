/*
 * Builds and runs one pool of particles. Initialize works out per-second rates from the property
 * fields and copies them into a fixed set of dead particles. Play and Stop switch emission, and
 * Update ages and moves the living ones, writes what the renderer will copy, then revives dead
 * entries through Emit. Emit leaves the birth place and heading to the concrete system's
 * InitParticle. liveCount mirrors the alive flags, so code that sets one must change the other.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Logger.h"
#include "engine/PropertyRegistration.h"
#include "engine/Random.h"
#include "engine/Timer.h"
#include "engine/TimerManager.h"
#include "engine/TransformComponent.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteRegistry.h"

namespace {
constexpr float kDegToRad = 3.1415927f / 180.0f;
constexpr float kGravityStep = 7.35f;  // per update, whatever the frame time
}  // namespace

// The divisor is a double, so the draw is not cut down to 0 by integer division. Each call takes
// one number from the game's sequence, so adding or dropping a call shifts every later draw.
float ParticleSystem::Uniform() {
  return static_cast<float>(GameRand() / 32767.0);
}

// Rounding leaves a tiny rest on the axes: at 90 degrees the float cosine is about -4e-8, which is
// below epsilon (about 1.2e-7) and becomes 0, so the particle heads straight up without creeping
// sideways.
Vector2D ParticleSystem::Direction(float degrees) {
  const float r = degrees * kDegToRad;
  Vector2D d(std::cos(r), std::sin(r));
  const float eps = std::numeric_limits<float>::epsilon();
  if (std::fabs(d.x) < eps) d.x = 0.0f;
  if (std::fabs(d.y) < eps) d.y = 0.0f;
  return d;
}

Vector2D ParticleSystem::SpawnBase() const {
  Vector2D base;
  if (owner) {
    if (const auto* t = owner->GetComponent<TransformComponent>()) base = Vector2D(t->position.x, t->position.y);
  }
  return base + offset;
}

void ParticleSystem::SetTexture(const std::string& file) {
  // The guard skips the copy when a caller passes textureFile itself to look the texture up again.
  if (&file != &textureFile) textureFile = file;
  texture = SpriteRegistry::Instance().GetTexture(textureFile);
}

// Covers a system destroyed without Shutdown; after a Shutdown the clock is already null and
// nothing happens.
ParticleSystem::~ParticleSystem() { DropClock(); }

void ParticleSystem::DropClock() {
  if (!clock) return;
  // The cast gives the address of the whole object as a plain pointer, which is the key the timer
  // is removed by.
  TimerManager::Instance().RemoveOwner(dynamic_cast<const void*>(this));
  clock = nullptr;
}

// Copies the settings into the pool, so rates, tints, depth, gravity and drift changed later reach
// the particles only through another Initialize. Start size, start rotation and lifetime are read
// again by Emit at each birth.
void ParticleSystem::Initialize() {
  // A clock (interval 1, endless, no callback) named after this system, so it
  // never outlives it; a second Initialize replaces it.
  DropClock();
  clock = TimerManager::Instance().AddTimer<ParticleSystem>(this, 1.0f, 0);
  pool.clear();
  liveCount = 0;
  // The rates divide by the lifetime, and a negative count would make no
  // sense of the pool: such a system is kept empty and never emits.
  if (startLifeTime <= 0.0f) {
    KB_LOG(LOG_ERROR, "Particle system \"" << name << "\": StartLifeTime " << startLifeTime
                                           << " must be above 0; it emits nothing");
    return;
  }
  if (emissionRate < 0) {
    KB_LOG(LOG_ERROR, "Particle system \"" << name << "\": negative EmissionRate " << emissionRate
                                           << "; it emits nothing");
  }
  if (maxParticles > kMaxParticleCount) {
    // Every particle is made up front: a huge count would take all memory.
    KB_LOG(LOG_ERROR, "Particle system \"" << name << "\": MaxParticles " << maxParticles << " is above "
                                           << kMaxParticleCount << "; " << kMaxParticleCount << " are used");
    maxParticles = kMaxParticleCount;
  }
  // A negative count must become 0 before the cast to size_t, where it would turn into a huge
  // number.
  const int count = std::max(maxParticles, 0);
  pool.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Particle p;
    const float u = Uniform();
    // The factor runs from -1 to 1, so particles turn either way, at most by the whole difference
    // in one lifetime. From 0 to 90 degrees over 2 seconds, a draw of 0.75 gives 45 * 0.5 = 22.5
    // degrees per second. Emit does not draw it again.
    p.rotationRate = (endRotation - startRotation) / startLifeTime * (2.0f * u - 1.0f);
    p.sizeRate = (endSize - startSize) / startLifeTime;
    p.speedRate = (endSpeed - startSpeed) / startLifeTime;
    p.speed = startSpeed;
    p.gravity = gravity;
    p.startTint = startTint;
    p.endTint = endTint;
    p.depth = depth;
    p.tintValue = tintValue;
    p.drift = velocity;
    pool.push_back(p);
  }
}

// Called after Initialize, so that Play finds the clock. The manager only queues the system here,
// so it gets its first Update after it has been filed.
void ParticleSystem::JoinManager() {
  ParticleSystemManager::Instance().Join(this);
  if (playOnAwake) Play();
}

void ParticleSystem::Shutdown() {
  ParticleSystemManager::Instance().Remove(this);
  DropClock();
}

void ParticleSystem::Play() {
  if (clock) clock->Start();
  emitting = true;
}

// Ends only the births: living particles go on in Update until their life runs out.
void ParticleSystem::Stop() {
  if (clock) clock->Stop();
  emitting = false;
}

// Revives the first dead entry of the pool. With all entries alive the birth is simply lost, as
// Update has already taken its interval off the accumulator.
void ParticleSystem::Emit() {
  auto it = std::find_if(pool.begin(), pool.end(), [](const Particle& p) { return !p.alive; });
  if (it == pool.end()) return;
  Particle& p = *it;
  p.velocity = Vector2D();
  p.rotation = startRotation;
  p.life = startLifeTime;
  p.size = startSize;
  p.alive = true;
  ++liveCount;
  p.lifetime = startLifeTime;
  // Runs last, so the concrete system sees the fresh values and can override them.
  InitParticle(p);
}

void ParticleSystem::Update(float dt) {
  // Only a system that does not loop ends by its duration. Particles already born are still
  // updated below.
  if (clock && clock->total > duration && !looping) {
    clock->Stop();
    emitting = false;
  }
  for (Particle& p : pool) {
    if (!p.alive) continue;
    // This builds up by update and not by time: after 60 updates the particle falls at 441 units
    // per second.
    if (p.gravity) p.velocity.y -= kGravityStep;
    p.rotation += p.rotationRate * dt;
    p.speed += p.speedRate * dt;
    p.position.x += p.direction.x * p.speed * dt + p.velocity.x * dt + p.drift.x * dt;
    p.position.y += p.direction.y * p.speed * dt + p.velocity.y * dt + p.drift.y * dt;
    p.size += p.sizeRate * dt;
    p.life -= dt;
    p.lifeFraction = p.remainingFraction = p.life / p.lifetime;
    // A particle that dies here still finishes this pass, but it is not drawn, and its entry can
    // be reused by an Emit further down in the same call.
    if (p.life <= 0.0f) {
      p.alive = false;
      --liveCount;
    }
    const float r = p.rotation * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    // The matrix is stored row by row, with the translation in the fourth column. Size 10 at 90
    // degrees gives 0, -10 in the first row and 10, 0 in the second, a counter-clockwise turn with
    // y up.
    p.world.m[0] = p.size * c;
    p.world.m[1] = -p.size * s;
    p.world.m[4] = p.size * s;
    p.world.m[5] = p.size * c;
    p.world.m[3] = p.position.x;
    p.world.m[7] = p.position.y;
    p.world.m[11] = p.depth;
    // Runs from 0 at birth to 1 at death: with a lifetime of 2 and 0.5 left it is 0.75, so the
    // colour is three quarters of the way to the end tint.
    const float progress = (p.lifetime - p.life) / p.lifetime;
    p.colour.x = p.startTint.x + (p.endTint.x - p.startTint.x) * progress;
    p.colour.y = p.startTint.y + (p.endTint.y - p.startTint.y) * progress;
    p.colour.z = p.startTint.z + (p.endTint.z - p.startTint.z) * progress;
  }
  // A rate of 0 or below revives nothing (a negative interval would never
  // drain the accumulator).
  if (!emitting || emissionRate <= 0 || pool.empty()) return;
  emissionAccumulator += dt;
  const float interval = 1.0f / static_cast<float>(emissionRate);
  // Keeps the rate steady whatever the frame time. At 50 per second the interval is 0.02, so a
  // frame of 0.05 from an empty accumulator emits two particles and carries 0.01 over.
  while (emissionAccumulator > interval) {
    emissionAccumulator -= interval;
    Emit();
  }
}

void ParticleSystem::RegisterCommonProperties(const std::string& key) {
  using P = ParticleSystem;
  // These helpers wrap a getter and setter pair as text conversions. The inner lambdas hold the
  // member pointers by value because they are used after this function has returned. The accessors
  // are virtual, so a call through the pointer reaches a concrete system's override.
  auto str = [&](const char* k, std::string (P::*get)(), void (P::*set)(const std::string&)) {
    RegisterProperty<P>(key, PROPERTY_STRING, k, [get](P& s) { return (s.*get)(); },
                        [set](P& s, const std::string& t) { (s.*set)(t); });
  };
  auto num = [&](const char* k, float (P::*get)(), void (P::*set)(float)) {
    RegisterProperty<P>(key, PROPERTY_FLOAT, k, [get](P& s) { return ToString<float>((s.*get)()); },
                        [set](P& s, const std::string& t) { (s.*set)(FromString<float>(t)); });
  };
  auto flag = [&](const char* k, bool (P::*get)(), void (P::*set)(bool)) {
    RegisterProperty<P>(key, PROPERTY_BOOL, k, [get](P& s) { return ToString<bool>((s.*get)()); },
                        [set](P& s, const std::string& t) { (s.*set)(FromString<bool>(t)); });
  };
  auto whole = [&](const char* k, int (P::*get)(), void (P::*set)(int)) {
    RegisterProperty<P>(key, PROPERTY_INT, k, [get](P& s) { return ToString<int>((s.*get)()); },
                        [set](P& s, const std::string& t) { (s.*set)(FromString<int>(t)); });
  };
  auto tint = [&](const char* k, Vector3D (P::*get)(), void (P::*set)(const Vector3D&)) {
    RegisterProperty<P>(key, PROPERTY_VECTOR3, k, [get](P& s) { return ToString<Vector3D>((s.*get)()); },
                        [set](P& s, const std::string& t) { (s.*set)(FromString<Vector3D>(t)); });
  };
  str("Name", &P::GetName, &P::SetName);
  str("Texture", &P::GetTexture, &P::SetTexture);
  RegisterProperty<P>(key, PROPERTY_VECTOR2, "Offset", [](P& s) { return ToString<Vector2D>(s.GetOffset()); },
                      [](P& s, const std::string& t) { s.SetOffset(FromString<Vector2D>(t)); });
  flag("PlayOnAwake", &P::GetPlayOnAwake, &P::SetPlayOnAwake);
  num("Duration", &P::GetDuration, &P::SetDuration);
  flag("Looping", &P::GetLooping, &P::SetLooping);
  num("StartLifeTime", &P::GetStartLifeTime, &P::SetStartLifeTime);
  num("StartSize", &P::GetStartSize, &P::SetStartSize);
  num("EndSize", &P::GetEndSize, &P::SetEndSize);
  num("StartRotation", &P::GetStartRotation, &P::SetStartRotation);
  num("EndRotation", &P::GetEndRotation, &P::SetEndRotation);
  num("StartSpeed", &P::GetStartSpeed, &P::SetStartSpeed);
  num("EndSpeed", &P::GetEndSpeed, &P::SetEndSpeed);
  num("TintValue", &P::GetTintValue, &P::SetTintValue);
  tint("StartTint", &P::GetStartTint, &P::SetStartTint);
  tint("EndTint", &P::GetEndTint, &P::SetEndTint);
  whole("MaxParticles", &P::GetMaxParticles, &P::SetMaxParticles);
  whole("EmissionRate", &P::GetEmissionRate, &P::SetEmissionRate);
  flag("Gravity", &P::GetGravity, &P::SetGravity);
  flag("Fade", &P::GetFade, &P::SetFade);
}

// ZIndex is copied into the particles by Initialize and read by the manager when it files the
// system; setting it after that moves neither.
void ParticleSystem::RegisterTailProperties(const std::string& key) {
  using P = ParticleSystem;
  RegisterProperty<P>(key, PROPERTY_FLOAT, "ZIndex", [](P& s) { return ToString<float>(s.GetZIndex()); },
                      [](P& s, const std::string& t) { s.SetZIndex(FromString<float>(t)); });
  RegisterProperty<P>(key, PROPERTY_VECTOR2, "Velocity", [](P& s) { return ToString<Vector2D>(s.GetVelocity()); },
                      [](P& s, const std::string& t) { s.SetVelocity(FromString<Vector2D>(t)); });
}

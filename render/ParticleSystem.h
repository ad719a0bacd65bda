#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2D.h"
#include "engine/Vector3D.h"
#include "render/Particle.h"

class Texture;
template <typename T>
class Timer;

// The most particles one system holds; larger "MaxParticles" are clamped.
constexpr int kMaxParticleCount = 10000;

// A fixed pool of particles revived at a steady rate while emitting, moved,
// grown, turned and recoloured every frame. The concrete systems decide where
// a particle is born and where it heads.
class ParticleSystem : public Component<ParticleSystem> {
 public:
  ParticleSystem() = default;
  ~ParticleSystem() override;

  // Makes the clock and builds the pool; the concrete systems then queue the
  // system with the manager.
  void Initialize() override;
  // Leaves the manager's layers (and its pending list) and drops its clock.
  void Shutdown() override;

  virtual void InitParticle(Particle& particle) = 0;

  virtual void SetName(const std::string& v) { name = v; }
  virtual std::string GetName() { return name; }
  virtual void SetTexture(const std::string& file);
  virtual std::string GetTexture() { return textureFile; }
  virtual void SetOffset(const Vector2D& v) { offset = v; }
  virtual Vector2D GetOffset() { return offset; }
  virtual void SetPlayOnAwake(bool v) { playOnAwake = v; }
  virtual bool GetPlayOnAwake() { return playOnAwake; }
  virtual void SetDuration(float v) { duration = v; }
  virtual float GetDuration() { return duration; }
  virtual void SetLooping(bool v) { looping = v; }
  virtual bool GetLooping() { return looping; }
  virtual void SetStartLifeTime(float v) { startLifeTime = v; }
  virtual float GetStartLifeTime() { return startLifeTime; }
  virtual void SetStartSize(float v) { startSize = v; }
  virtual float GetStartSize() { return startSize; }
  virtual void SetEndSize(float v) { endSize = v; }
  virtual float GetEndSize() { return endSize; }
  virtual void SetStartRotation(float v) { startRotation = v; }
  virtual float GetStartRotation() { return startRotation; }
  virtual void SetEndRotation(float v) { endRotation = v; }
  virtual float GetEndRotation() { return endRotation; }
  virtual void SetStartSpeed(float v) { startSpeed = v; }
  virtual float GetStartSpeed() { return startSpeed; }
  virtual void SetEndSpeed(float v) { endSpeed = v; }
  virtual float GetEndSpeed() { return endSpeed; }
  virtual void SetTintValue(float v) { tintValue = v; }
  virtual float GetTintValue() { return tintValue; }
  virtual void SetStartTint(const Vector3D& v) { startTint = v; }
  virtual Vector3D GetStartTint() { return startTint; }
  virtual void SetEndTint(const Vector3D& v) { endTint = v; }
  virtual Vector3D GetEndTint() { return endTint; }
  virtual void SetMaxParticles(int v) { maxParticles = v; }
  virtual int GetMaxParticles() { return maxParticles; }
  virtual void SetEmissionRate(int v) { emissionRate = v; }
  virtual int GetEmissionRate() { return emissionRate; }
  virtual void SetGravity(bool v) { gravity = v; }
  virtual bool GetGravity() { return gravity; }
  virtual void SetFade(bool v) { fade = v; }
  virtual bool GetFade() { return fade; }
  virtual void SetZIndex(float v) { depth = v; }
  virtual float GetZIndex() { return depth; }
  virtual void SetVelocity(const Vector2D& v) { velocity = v; }
  virtual Vector2D GetVelocity() { return velocity; }

  void Emit();
  void Update(float dt);
  void Play();
  void Stop();
  // Read from the count Emit and Update keep, not from the pool: asked of
  // every object leaving, whose pool is otherwise not touched again.
  bool HasLiveParticle() const { return liveCount > 0; }
  int LiveCount() const { return liveCount; }

  // Registers the keys shared by "ConePS" and "SpherePS" under `key`, in
  // order up to "Fade" (the caller adds "Angle", "Radius", "ZIndex",
  // "Velocity").
  static void RegisterCommonProperties(const std::string& key);
  static void RegisterTailProperties(const std::string& key);

  Texture* texture = nullptr;
  std::string name;
  std::string textureFile;
  Vector2D offset;
  float duration = 0.0f;
  bool playOnAwake = false;
  bool looping = false;
  float startLifeTime = 0.0f;
  float startSize = 0.0f;
  float endSize = 0.0f;
  float startRotation = 0.0f;
  float endRotation = 0.0f;
  float startSpeed = 0.0f;
  float endSpeed = 0.0f;
  float tintValue = 0.0f;
  Vector3D startTint;
  Vector3D endTint;
  int maxParticles = 0;
  int emissionRate = 0;
  bool gravity = false;
  bool fade = false;
  Vector2D velocity;
  std::vector<Particle> pool;  // built once; never grows; `alive` is set by Emit and Update only
  // Kept by the timer manager under this system's name, in the list of the
  // state the system was made in; dropped when the system shuts down or goes.
  Timer<ParticleSystem>* clock = nullptr;
  bool emitting = false;
  float emissionAccumulator = 0.0f;
  float depth = 0.0f;

 protected:
  int liveCount = 0;  // particles of the pool alive
  void DropClock();
  // Queues the system with the manager and starts it when it plays on awake.
  void JoinManager();
  // The owner's position (0, 0 without a transform) plus the offset.
  Vector2D SpawnBase() const;
  // A uniform draw in [0, 1] from the game's random sequence.
  static float Uniform();
  // (cos, sin) of an angle in degrees, components below float epsilon zeroed.
  static Vector2D Direction(float degrees);
};

/*
 * Patrols back and forth, and when the player comes within range and at a similar height, spins,
 * then lunges at the spot where the player stood. The decision tree runs on each update outside
 * slow time, and its questions do more than answer: IsDoneIdling, HasArrived, IsPlayerInRange and
 * IsSpinDone also change the state, the clock and the animation. Each of the state-checking ones
 * answers at once when its own phase has passed, so a later phase falls through to its action. A
 * collision during the lunge ends it early through OnCollide.
 */
#include "ai/WanyudoAI.h"

#include <cmath>
#include <string>

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/ParticleSystem.h"

namespace {
constexpr float kSpinSeconds = 0.3f;
constexpr float kFlightSeconds = 0.5f;
constexpr float kStunSeconds = 3.0f;
constexpr float kPi = 3.1415927f;
// Cosine or sine of an angle such as 90 degrees leaves a tiny remainder in float arithmetic;
// OnCollide treats anything smaller than this as zero.
constexpr float kEpsilon = 1.0f / 8388608.0f;  // 2^-23
constexpr const char* kAttackSound = "resources/audio/WANYUDOATTACK.wav";
constexpr const char* kDeathSound = "resources/audio/WANYUDODEATH.wav";
}  // namespace

WanyudoAI::~WanyudoAI() {
  delete tree;
  TimerManager::Instance().RemoveOwner(static_cast<const void*>(this));
}

void WanyudoAI::Initialize() {
  ResetPatrol();
  BuildTree();
  // This timer has no callback and is only polled. Idling, spinning, flying and being stunned
  // share it, which works because the state allows just one of them at a time.
  clock = TimerManager::Instance().AddTimer<WanyudoAI>();
  messageHandlers[MESSAGE_COLLISION] = [this](GameObject* other) { OnCollide(other); };
  AIManager::Instance().Add(this);
  state = AI_IDLE;
  if (owner) {
    const auto sprites = owner->GetComponents<AnimationSpriteCom>();
    for (auto it = sprites.first; it != sprites.second; ++it) {
      auto* sheet = static_cast<AnimationSpriteCom*>(*it);
      const std::string texture = sheet->GetTexture();
      if (texture.find("WanyudoSpriteSheet1") != std::string::npos) {
        sheet1 = sheet;
      } else if (texture.find("WanyudoSpriteSheet2") != std::string::npos) {
        sheet2 = sheet;
      }
    }
  }
  stunEffect = EnemyKit::CreateStunEffect();
  deathEffect = EnemyKit::CreateDeathEffect();
  if (owner) {
    const std::vector<ParticleSystem*> systems = owner->GetParticleSystems();
    for (int i = 0; i < kTrailCount; ++i) {
      // The first two particle systems aren't part of the trail: trail[0] is systems[2], trail[1]
      // is systems[3] and so on. Missing ones become null, and the loops over the trail skip them.
      const std::size_t index = static_cast<std::size_t>(i) + 2;
      trail[i] = index < systems.size() ? systems[index] : nullptr;
      // The starting offset is kept because SetFacing mirrors from it on each call; mirroring the
      // current offset would flip it back and forth.
      trailOffsetX[i] = trail[i] ? EnemyKit::Truncate(trail[i]->GetOffset().x) : 0;
    }
  }
}

void WanyudoAI::BuildTree() {
  delete tree;
  tree = new DecisionTree(this);
  tree->SetRoot("Are you dead?", [this]() { return EnemyKit::IsDead(owner); });
  tree->AddLeft(1, 2, "DIE", [this]() { return Die(); });
  tree->AddRight(1, 3, "Are you stunned?", [this]() { return state == AI_STUNNED; });
  tree->AddLeft(3, 4, "STUN", [this]() { return Stun(); });
  tree->AddRight(3, 5, "Are you done idling?", [this]() { return IsDoneIdling(); });
  // During the lunge, IsDoneIdling says yes, HasArrived says no because the patrol distance is
  // still short of its limit, and IsPlayerInRange and IsSpinDone say yes, so the run ends at node
  // 15 as long as hitPlayer is false.
  tree->AddLeft(5, 6, "Arrived at destination?", [this]() { return HasArrived(); });
  tree->AddRight(5, 7, "IDLE", [this]() { return Idle(); });
  tree->AddLeft(6, 8, "IDLE", [this]() { return Idle(); });
  tree->AddRight(6, 9, "Player within range?", [this]() { return IsPlayerInRange(); });
  tree->AddLeft(9, 10, "Spin enough?", [this]() { return IsSpinDone(); });
  tree->AddRight(9, 11, "PATROL", [this]() { return Patrol(); });
  tree->AddLeft(10, 12, "Collide with player?", [this]() { return hitPlayer; });
  // Idle only keeps the clock running, which is all that spinning on needs.
  tree->AddRight(10, 13, "SPIN MORE", [this]() { return Idle(); });
  tree->AddLeft(12, 14, "IDLE", [this]() { return Idle(); });
  tree->AddRight(12, 15, "FLY TOWARDS PLAYER", [this]() { return FlyTowardsPlayer(); });
}

void WanyudoAI::Update(float) {
  EnemyKit::EnablePhysics(owner, !Global::slowDownTime);
  if (!Global::slowDownTime && state != AI_DEAD && target && tree) tree->Run();
}

void WanyudoAI::OnSlowTime(bool on) { EnemyKit::SetFocusEffect(owner, on); }

// A full leg is twice the radius, and this starts the count halfway. With a radius of 200, the
// first leg covers 200 units and later ones, counted from 0, cover 400.
void WanyudoAI::ResetPatrol() { patrolDistance = patrolRadius; }

void WanyudoAI::SetFacing(bool faceRight) {
  if (sheet1) sheet1->SetFlip(faceRight);
  if (sheet2) sheet2->SetFlip(faceRight);
  // The stored offsets suit facing left, so facing right negates their x part to keep the trail on
  // the other side.
  const float side = faceRight ? -1.0f : 1.0f;
  for (int i = 0; i < kTrailCount; ++i) {
    if (!trail[i]) continue;
    trail[i]->SetOffset(Vector2D(static_cast<float>(trailOffsetX[i]) * side, trail[i]->GetOffset().y));
  }
}

void WanyudoAI::Play(const char* animation) {
  if (sheet1) sheet1->Play(animation, false, true);
  if (sheet2) sheet2->Play(animation, false, true);
}

bool WanyudoAI::Idle() {
  EnemyKit::Start(clock);
  return false;
}

bool WanyudoAI::IsDoneIdling() {
  if (state != AI_IDLE) return true;
  if (idleDuration > EnemyKit::Time(clock)) return false;
  EnemyKit::Stop(clock);
  Play("walk");
  state = AI_READY;
  return true;
}

bool WanyudoAI::HasArrived() {
  if (patrolDistance < 2 * patrolRadius) return false;
  // The direction turns here, but movement resumes only after another idle, when Patrol applies
  // the new side.
  movingLeft = !movingLeft;
  patrolDistance = 0;
  EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
  Play("walk");
  state = AI_IDLE;
  return true;
}

bool WanyudoAI::IsPlayerInRange() {
  // Once the spin or the lunge has begun, the player leaving the range no longer cancels it.
  if (state != AI_READY) return true;
  if (!owner || !target) return false;
  const Vector2D me = owner->GetPosition();
  const Vector2D them = target->GetPosition();
  const float distance = std::sqrt(EnemyKit::DistanceSquared(me, them));
  const float dy = me.y - them.y;
  // Being near isn't enough. With a range of 300 and a height of 100, a player 200 away is
  // accepted only if the vertical difference is under 50.
  if (static_cast<float>(range) > distance && std::fabs(dy) < 0.5f * owner->GetScale().y) {
    state = AI_DRAWING_BACK;
    Play("spin");
    EnemyKit::SetVelocityX(owner, 0.0f);
    return true;
  }
  return false;
}

bool WanyudoAI::Patrol() {
  SetFacing(!movingLeft);
  const float speed = EnemyKit::MoveSpeed(owner);
  EnemyKit::SetVelocityX(owner, speed * (movingLeft ? -1.0f : 1.0f));
  // The distance comes from speed and frame time, not from the position, so a wheel held up by a
  // wall still turns round in time.
  patrolDistance = EnemyKit::Truncate(static_cast<float>(patrolDistance) + Global::deltaTime * speed);
  return false;
}

bool WanyudoAI::IsSpinDone() {
  if (state != AI_DRAWING_BACK) return true;
  if (!owner || !target) return false;
  SetFacing(target->GetPosition().x - owner->GetPosition().x > 0.0f);
  if (EnemyKit::Time(clock) < kSpinSeconds) return false;
  EnemyKit::Stop(clock);
  // Both points are fixed when the lunge starts, so the player can dodge it by moving away.
  attackStart = owner->GetPosition();
  attackTarget = target->GetPosition();
  state = AI_ATTACKING;
  // This must be cleared before returning, since the tree asks "Collide with player?" next in the
  // same run, and an old hit would send it to IDLE instead of the lunge.
  hitPlayer = false;
  Play("attack");
  AudioManager::Instance().PlaySound(kAttackSound, 0.5f);
  return true;
}

bool WanyudoAI::FlyTowardsPlayer() {
  EnemyKit::Start(clock);
  const float t = EnemyKit::Time(clock);
  // For a stored distance of 200, the speed is 600 at the start, 450 after a quarter second and 0
  // at half a second. The area under that curve is 3 * 200 * (1/2 - 1/6) = 200.
  if (t < kFlightSeconds) {
    // Integrates to the stored distance over the half second, ending at rest.
    EnemyKit::SetVelocityX(owner, (1.0f - 4.0f * t * t) * 3.0f * (attackTarget.x - attackStart.x));
    return false;
  }
  EnemyKit::Stop(clock);
  EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
  Play("walk");
  state = AI_IDLE;
  ResetPatrol();
  return false;
}

bool WanyudoAI::Stun() {
  // The entry steps run once per stun. The clock is stopped first because the interrupted phase
  // may have left it running; it is then started afresh for the stun's own three seconds.
  if (!stunStarted) {
    stunStarted = true;
    EnemyKit::ShowSprite(stunEffect, true);
    EnemyKit::Stop(clock);
    Play("stun");
    EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
    EnemyKit::OnHit(owner);
  }
  EnemyKit::Start(clock);
  if (owner) EnemyKit::MoveTo(stunEffect, owner->GetPosition());
  if (EnemyKit::Time(clock) >= kStunSeconds) {
    EnemyKit::Stop(clock);
    stunStarted = false;
    EnemyKit::ShowSprite(stunEffect, false);
    Play("walk");
    state = AI_IDLE;
  }
  return false;
}

bool WanyudoAI::Die() {
  const Vector2D at = owner ? owner->GetPosition() : Vector2D();
  AudioManager::Instance().PlaySound(kDeathSound, 0.5f);
  EnemyKit::StartDeathBurst(owner);
  // Update doesn't run the tree in this state, so the death sequence happens once.
  state = AI_DEAD;
  EnemyKit::FallDead(*this, stunEffect, deathEffect, at, dropOrb);
  for (ParticleSystem* system : trail) {
    if (system) system->Stop();
  }
  return false;
}

void WanyudoAI::OnCollide(GameObject* other) {
  // Only the lunge hurts, and only the target. The state goes back to idle below, so further
  // contact in the same lunge is ignored.
  if (state != AI_ATTACKING || !other || other != target || !owner) return;
  EnemyKit::HurtPlayer(target, EnemyKit::Damage(owner),
                         static_cast<float>(EnemyKit::Truncate(owner->GetPosition().x)));
  const float a = knockBackAngle * kPi / 180.0f;
  float kx = std::cos(a);
  float ky = std::sin(a);
  if (std::fabs(kx) < kEpsilon) kx = 0.0f;
  if (std::fabs(ky) < kEpsilon) ky = 0.0f;
  // The direction is read from the velocity, so this must come before the velocity is zeroed
  // below. With force 100 and angle 60, a wheel moving right adds about (50, 87) to the player's
  // velocity, and one moving left adds (-50, 87).
  const float side = EnemyKit::Velocity(owner).x > 0.0f ? 1.0f : -1.0f;
  if (auto* body = target->GetComponent<PhysicsCom>()) {
    body->velocity += Vector2D(knockBackForce * side * kx, knockBackForce * ky);
  }
  EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
  ResetPatrol();
  Play("walk");
  state = AI_IDLE;
  hitPlayer = true;
}

int RegisterWanyudoAIProperties() {
  RegisterFieldProperty("WanyudoAI", "EnergyRecovery", &WanyudoAI::energyRecovery);
  RegisterFieldProperty("WanyudoAI", "IdleDuration", &WanyudoAI::idleDuration);
  RegisterFieldProperty("WanyudoAI", "Range", &WanyudoAI::range);
  RegisterFieldProperty("WanyudoAI", "PatrolRadius", &WanyudoAI::patrolRadius);
  RegisterFieldProperty("WanyudoAI", "KnockBackAngle", &WanyudoAI::knockBackAngle);
  RegisterFieldProperty("WanyudoAI", "KnockBackForce", &WanyudoAI::knockBackForce);
  RegisterFieldProperty("WanyudoAI", "DropOrb", &WanyudoAI::dropOrb);
  return 0;
}

namespace {
const int registered = RegisterWanyudoAIProperties();
}

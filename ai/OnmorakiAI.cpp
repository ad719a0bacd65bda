/*
 * Flies an enemy that hovers at a distance from the player and shoots fireballs. Update hovers
 * first and then runs the tree, so movement goes on while the tree deals with stun, idling and
 * attack. An attack is a chain over many frames: IsPlayerInRange starts "charge", OnChargeEnd sets
 * canShoot, Shoot fires and plays "attack", and OnAttackEnd sets AI_IDLE, after which attackCD
 * must pass. One clock times both stun and idling, and a second drives the bobbing. The pause
 * listener captures the object, so Shutdown and the destructor both remove it.
 */
#include "ai/OnmorakiAI.h"

#include <cmath>
#include <cstdlib>

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/Random.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/Easing.h"
#include "engine/EventDispatcher.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "engine/TweenSystem.h"
#include "engine/TypedEvent.h"
#include "gameplay/BaseStatComponent.h"
#include "gameplay/GameTypedEvent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"

namespace {
constexpr float kStunSeconds = 3.0f;
// Radians per second: a full bob takes 2 * pi / 3, about 2.1 seconds.
constexpr float kBobRate = 3.0f;
constexpr float kFadeSeconds = 0.5f;
constexpr const char* kScreech = "Resources/Audio/ONMORAKISCREECH.wav";

float Distance(const Vector2D& a, const Vector2D& b) { return std::sqrt(EnemyKit::DistanceSquared(a, b)); }
}  // namespace

OnmorakiAI::~OnmorakiAI() {
  // Also when the object goes without a shutdown: no listener may outlive it.
  StopListening();
  delete tree;
  TimerManager::Instance().RemoveOwner(static_cast<const void*>(this));
}

void OnmorakiAI::Initialize() {
  sprite = owner ? owner->GetComponent<AnimationSpriteCom>() : nullptr;
  BuildTree();
  TimerManager& timers = TimerManager::Instance();
  clock = timers.AddTimer<OnmorakiAI>();
  bobClock = timers.AddTimer<OnmorakiAI>();
  bobClock->Start();
  deathEffect = EnemyKit::CreateDeathEffect();
  AIManager::Instance().Add(this);
  state = AI_READY;
  speed = static_cast<int>(EnemyKit::MoveSpeed(owner));
  physics = owner ? owner->GetComponent<PhysicsCom>() : nullptr;
  // For a non-negative random number this gives 200 to 250, so birds can stop at different
  // distances from the player.
  keepAway = GameRand() % 51 + 200;
  if (sprite) {
    if (Animation* a = sprite->FindAnimation("charge")) a->onEnd = [this]() { OnChargeEnd(); };
    if (Animation* a = sprite->FindAnimation("attack")) a->onEnd = [this]() { OnAttackEnd(); };
  }
  // Without this, a second Initialize would overwrite the id of the earlier listener and leave it
  // registered.
  StopListening();
  pauseListenerId = EventDispatcher::Instance().AddListener<bool>(
      [this](const bool& resumed) { OnAIPause(resumed); }, TypedEvent::AIPause);
}

void OnmorakiAI::Shutdown() {
  StopListening();
  AIComponent::Shutdown();
}

void OnmorakiAI::StopListening() {
  // A negative id means nothing is registered, so a second call, as from the destructor after
  // Shutdown, ends here.
  if (pauseListenerId < 0) return;
  EventDispatcher::Instance().RemoveListener<bool>(pauseListenerId);
  pauseListenerId = -1;
}

void OnmorakiAI::BuildTree() {
  delete tree;
  tree = new DecisionTree(this);
  tree->SetRoot("Are you dead?", [this]() { return EnemyKit::IsDead(owner); });
  tree->AddLeft(1, 2, "DIE", [this]() { return Die(); });
  tree->AddRight(1, 3, "Are you stunned?", [this]() { return state == AI_STUNNED; });
  tree->AddLeft(3, 4, "STUN", [this]() { return Stun(); });
  tree->AddRight(3, 5, "Are you done idling?", [this]() { return IsDoneIdling(); });
  tree->AddLeft(5, 6, "Is Player in range?", [this]() { return IsPlayerInRange(); });
  tree->AddRight(5, 7, "DO IDLE", [this]() { return Idle(); });
  tree->AddLeft(6, 8, "SHOOT", [this]() { return Shoot(); });
  tree->AddRight(6, 9, "DO IDLE", [this]() { return Idle(); });
}

void OnmorakiAI::Update(float) {
  // Stands before the return below so that focus mode freezes the body instead of letting it glide
  // on at its last velocity.
  if (physics) physics->enabled = !Global::slowDownTime && !AIManager::Instance().paused;
  if (Global::slowDownTime || state == AI_DEAD) return;
  Hover();
  if (player && tree) tree->Run();
}

void OnmorakiAI::Hover() {
  if (!owner) return;
  const int dx = player ? EnemyKit::Truncate(player->GetPosition().x - owner->GetPosition().x) : 0;
  const float s = static_cast<float>(speed);
  // Starts at 0 and swings between -speed and speed; at 0.5 seconds sin(-1.5) is about -1, so vy
  // is close to -speed.
  const float vy = std::sin(-kBobRate * EnemyKit::Time(bobClock)) * s;
  float vx = 0.0f;
  // Closes in sideways until the gap is under keepAway, and holds still during an attack. With
  // keepAway 220 and speed 100, dx 300 gives vx 100 and dx 200 gives 0. Height does not count
  // here, though it does in the range test.
  if (!(std::abs(dx) < keepAway || state == AI_ATTACKING)) vx = dx > 0 ? s : -s;
  if (physics) physics->velocity = Vector2D(vx, vy);
  if (sprite) sprite->SetFlip(dx > 0);
}

void OnmorakiAI::OnSlowTime(bool on) { EnemyKit::SetFocusEffect(owner, on); }

void OnmorakiAI::OnAIPause(bool resumed) {
  // The event carries true on resuming. Update works out the same flag from AIManager when it next
  // runs.
  if (physics) physics->enabled = resumed;
}

void OnmorakiAI::OnChargeEnd() { canShoot = true; }

void OnmorakiAI::OnAttackEnd() { state = AI_IDLE; }

bool OnmorakiAI::IsDoneIdling() {
  if (state != AI_IDLE) return true;
  // With attackCD 2 the bird still waits at 1.9 and is ready at 2.0, when the same tree run goes
  // on to the range test.
  if (attackCD > EnemyKit::Time(clock)) return false;
  EnemyKit::Stop(clock);
  state = AI_READY;
  return true;
}

bool OnmorakiAI::Idle() {
  EnemyKit::Start(clock);
  if (sprite) sprite->Play("idle", false, true);
  return false;
}

bool OnmorakiAI::IsPlayerInRange() {
  // AI_ATTACKING passes here too, so the tree keeps reaching Shoot while the charge animation
  // plays.
  if (state != AI_READY) return true;
  if (!owner || !player) return false;
  if (!(static_cast<float>(range) > Distance(player->GetPosition(), owner->GetPosition()))) return false;
  AudioManager::Instance().PlaySound(kScreech, 0.3f);
  if (sprite) sprite->Play("charge", false, true);
  // Drops a shot left unfired by an earlier charge, so Shoot waits for this one to end.
  canShoot = false;
  state = AI_ATTACKING;
  return true;
}

bool OnmorakiAI::Shoot() {
  if (!canShoot || !owner || !player) return false;
  canShoot = false;
  GameObject* fireball = EnemyKit::Spawn(kFireBall);
  if (fireball) {
    const Vector2D from = owner->GetPosition();
    fireball->SetPosition(from);
    EnemyKit::SetFireBallDamage(fireball, 1);
    const Vector2D d = player->GetPosition() - from;
    const float length = Distance(player->GetPosition(), from);
    // A player right on the bird gives no direction: the fireball stays put.
    if (auto* body = fireball->GetComponent<PhysicsCom>()) {
      // For d = (30, 40) the length is 50, so the velocity is 0.6 and 0.8 of kShotSpeed.
      body->velocity = length > 0.0f ? d * (kShotSpeed / length) : Vector2D();
    }
  }
  // Plays even if the spawn failed, because OnAttackEnd is what ends the attack and starts the
  // idle phase.
  if (sprite) sprite->Play("attack", false, true);
  return false;
}

bool OnmorakiAI::Stun() {
  EnemyKit::Start(clock);
  if (sprite) sprite->Play("stun", false, true);
  if (EnemyKit::Time(clock) >= kStunSeconds) {
    stunStarted = false;
    EnemyKit::Stop(clock);
    // Idle and not ready, so attackCD must pass before the next attack.
    state = AI_IDLE;
  }
  return false;
}

bool OnmorakiAI::Die() {
  const Vector2D at = owner ? owner->GetPosition() : Vector2D();
  EnemyKit::StartDeathBurst(owner);
  state = AI_DEAD;
  EnemyKit::OnHit(owner);
  EnemyKit::PlaySplatter(deathEffect, at);
  OnmorakiAI* self = this;
  // Listeners receive the bird itself, already marked AI_DEAD.
  EventDispatcher::Instance().Dispatch<OnmorakiAI*>(self, GameTypedEvent::OnmorakiDeath);
  EnemyKit::CountKill();
  if (owner) {
    const std::vector<SpriteComponent*> sprites = owner->GetSpriteComponents();
    // The fade applies to the second sprite, so an object with fewer than two skips it.
    if (sprites.size() > 1 && sprites[1]) {
      TweenSystem::Instance().AddTween<float>(sprites[1], &sprites[1]->alpha, EaseLinear, std::function<void()>(), 0.0f,
                                              kFadeSeconds);
    }
  }
  return false;
}

int RegisterOnmorakiAIProperties() {
  RegisterFieldProperty("OnmorakiAI", "EnergyRecovery", &OnmorakiAI::energyRecovery);
  RegisterFieldProperty("OnmorakiAI", "Range", &OnmorakiAI::range);
  RegisterFieldProperty("OnmorakiAI", "AttackCD", &OnmorakiAI::attackCD);
  return 0;
}

namespace {
// Runs the registration during static initialisation.
const int registered = RegisterOnmorakiAIProperties();
}

/*
 * Takes a Kappa from patrol through drawing back, charging, striking, recovering and idling, then
 * back to patrol. The tree picks the step from `state` and `recovering`, while animation ends push
 * the sequence on: OnDrawBackEnd opens the charge and OnRecoverEnd starts the idle clock. The
 * tests have side effects: CanSeePlayer begins the draw-back, and IsBesidePlayer begins a leap or
 * lands the strike. The empty leaves just wait for an animation to end. OnEmerged has to come
 * first, as it opens the gate and sets AI_READY through FaceTarget.
 */
#include "ai/KappaMeleeAI.h"

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "render/AnimationSpriteCom.h"

KappaMeleeAI::~KappaMeleeAI() {
  TimerManager::Instance().RemoveOwner(static_cast<const void*>(this));
}

void KappaMeleeAI::Initialize() {
  BuildTree();
  TimerManager& timers = TimerManager::Instance();
  clock = timers.AddTimer<KappaAI>();
  chargeTimer = timers.AddTimer<KappaMeleeAI>(this, &KappaMeleeAI::OnChargeTimer, 1.0f, 1);
  AIManager::Instance().Add(this);
  // OnEmerged replaces this with AI_READY. If it stayed, CanSeePlayer would skip the draw-back and
  // the Kappa would go straight into a charge.
  state = AI_ATTACKING;
  splashEffect = EnemyKit::CreateSplashEffect();
  stunEffect = EnemyKit::CreateStunEffect();
  deathEffect = EnemyKit::CreateDeathEffect();
  sprite = owner ? owner->GetComponent<AnimationSpriteCom>() : nullptr;
  if (sprite) {
    if (Animation* a = sprite->FindAnimation("emerge")) a->onEnd = [this]() { OnEmerged(); };
    if (Animation* a = sprite->FindAnimation("drawback")) a->onEnd = [this]() { OnDrawBackEnd(); };
    if (Animation* a = sprite->FindAnimation("recover")) a->onEnd = [this]() { OnRecoverEnd(); };
    // A landing ends like a strike: Leap has set AI_IDLE, but the idle clock starts when this
    // animation is over.
    if (Animation* a = sprite->FindAnimation("land")) a->onEnd = [this]() { OnRecoverEnd(); };
  }
  recovering = false;
  EnemyKit::SetInvulnerable(owner, true);
  chargeReady = true;
  splashPending = false;
}

void KappaMeleeAI::BuildTree() {
  delete tree;
  tree = new DecisionTree(this);
  tree->SetRoot("Are you dead?", [this]() { return EnemyKit::IsDead(owner); });
  tree->AddLeft(1, 2, "DIE", [this]() { return Die(dropOrb); });
  tree->AddRight(1, 3, "Are you stunned?", [this]() { return state == AI_STUNNED; });
  tree->AddLeft(3, 4, "STUN", [this]() { return Stun(); });
  tree->AddRight(3, 5, "Are you jumping?", [this]() { return jumping; });
  tree->AddLeft(5, 6, "JUMP", [this]() { return Leap(); });
  tree->AddRight(5, 7, "Can you see player?", [this]() { return CanSeePlayer(); });
  tree->AddLeft(7, 8, "Are you done drawing back?", [this]() { return state != AI_DRAWING_BACK; });
  tree->AddRight(7, 9, "PATROL", [this]() { return Patrol(); });
  tree->AddLeft(8, 10, "Are you beside the player?", [this]() { return IsBesidePlayer(); });
  tree->AddRight(8, 11, "DRAWBACK", []() { return false; });
  tree->AddLeft(10, 12, "Are you done recovering?", [this]() { return !recovering; });
  tree->AddRight(10, 13, "DO CHARGE", [this]() { return Charge(); });
  tree->AddLeft(12, 14, "Are you done idling??",
                [this]() { return EnemyKit::Time(clock) >= kIdleSeconds; });
  tree->AddRight(12, 15, "DO RECOVER", []() { return false; });
  tree->AddLeft(14, 16, "DO Patrol??", [this]() { return EndIdle(); });
  // This leaf is reached when the time test above has just failed, so EndIdle normally does
  // nothing here; the idle ends through the left leaf.
  tree->AddRight(14, 17, "DO IDLE", [this]() { return EndIdle(); });
}

void KappaMeleeAI::Update(float) { UpdateGate(emerged); }

void KappaMeleeAI::OnSlowTime(bool on) { FocusEffect(emerged, on); }

void KappaMeleeAI::OnBelowWater(Vector2D playerPosition) { LeapUnder(playerPosition); }

float KappaMeleeAI::DistanceSquaredToTarget() const {
  if (!owner || !target) return 0.0f;
  return EnemyKit::DistanceSquared(target->GetPosition(), owner->GetPosition());
}

bool KappaMeleeAI::CanSeePlayer() {
  // Both states must reach the recover and idle nodes even if the player has moved away, so they
  // skip the tests. IsBesidePlayer does the same.
  if (state == AI_IDLE || state == AI_RECOVERING) return true;
  if (!owner || !target) return false;
  const bool toTheRight = target->GetPosition().x > owner->GetPosition().x;
  const float sight = static_cast<float>(sightRange * sightRange);
  if (!toTheRight && !(sight > DistanceSquaredToTarget())) {
    state = AI_READY;
    return false;
  }
  // AI_ATTACKING is left alone so that a new draw-back does not break a charge under way. With the
  // player on another floor nothing starts here, which leaves the leap to IsBesidePlayer.
  if (state != AI_ATTACKING && !IsAboveOrBelow(10)) {
    state = AI_DRAWING_BACK;
    if (sprite) sprite->Play("drawback", false, true);
    EnemyKit::SetVelocityX(owner, 0.0f);
  }
  return true;
}

bool KappaMeleeAI::IsBesidePlayer() {
  if (state == AI_IDLE || state == AI_RECOVERING) return true;
  if (!owner || !target) return false;
  const int distanceSquared = EnemyKit::Truncate(DistanceSquaredToTarget());
  // StartLeap sends the Kappa upwards, so a player on a lower floor must not trigger it.
  if (IsAboveOrBelow(10) && target->GetPosition().y > owner->GetPosition().y) {
    StartLeap(target->GetPosition().y);
    return true;
  }
  if (distanceSquared < attackRange * attackRange) {
    // From the next frame on this state takes the early return above, so one strike hurts the
    // player once.
    state = AI_RECOVERING;
    if (sprite) sprite->Play("recover", false, true);
    recovering = true;
    EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
    EnemyKit::HurtPlayer(target, EnemyKit::Damage(owner),
                           static_cast<float>(EnemyKit::Truncate(owner->GetPosition().x)));
    return true;
  }
  return false;
}

bool KappaMeleeAI::Charge() {
  if (!chargeReady || !owner || !target) return false;
  const int dx = EnemyKit::Truncate(target->GetPosition().x - owner->GetPosition().x);
  // Twice the patrol speed: with a move speed of 100, a player to the left gives -200. The aim
  // then holds until OnChargeTimer sets chargeReady again.
  EnemyKit::SetVelocityX(owner, (dx >= 0 ? 1.0f : -1.0f) * EnemyKit::MoveSpeed(owner) * 2.0f);
  if (sprite) sprite->SetFlip(dx > 0);
  chargeReady = false;
  if (chargeTimer) chargeTimer->Start();
  return false;
}

bool KappaMeleeAI::Patrol() {
  const float speed = EnemyKit::MoveSpeed(owner);
  EnemyKit::SetVelocityX(owner, (movingLeft ? -1.0f : 1.0f) * speed);
  patrolDistance = EnemyKit::Truncate(Global::deltaTime * speed + static_cast<float>(patrolDistance));
  // The count covers one leg and starts again at 0 on a turn; with patrolRadius 300, a count of
  // 300 turns the Kappa round.
  if (patrolDistance >= patrolRadius) {
    patrolDistance = 0;
    movingLeft = !movingLeft;
  }
  if (sprite) {
    sprite->Play("walk", false, true);
    // A flipped sprite faces right, here as in FaceTarget and Charge.
    sprite->SetFlip(!movingLeft);
  }
  return false;
}

bool KappaMeleeAI::EndIdle() {
  if (EnemyKit::Time(clock) >= kIdleSeconds) {
    EnemyKit::Stop(clock);
    FaceTarget();
  }
  return false;
}

// Starts a fresh patrol leg towards the target; without a target the old direction stays. AI_READY
// lets CanSeePlayer begin the next draw-back.
void KappaMeleeAI::FaceTarget() {
  if (owner && target) movingLeft = owner->GetPosition().x > target->GetPosition().x;
  if (sprite) sprite->SetFlip(!movingLeft);
  patrolDistance = 0;
  state = AI_READY;
}

void KappaMeleeAI::OnEmerged() {
  emerged = true;
  FaceTarget();
  EnemyKit::SetInvulnerable(owner, false);
}

void KappaMeleeAI::OnDrawBackEnd() {
  if (sprite) sprite->Play("run", false, true);
  state = AI_ATTACKING;
}

void KappaMeleeAI::OnRecoverEnd() {
  recovering = false;
  if (sprite) sprite->Play("idle", false, true);
  // Started here and not in the idle leaf, so the idle time counts from the end of the recover or
  // land animation.
  EnemyKit::Start(clock);
  state = AI_IDLE;
}

void KappaMeleeAI::OnChargeTimer() { chargeReady = true; }

// The quoted names are the keys the fields are registered under, so they need not follow a renamed
// field.
int RegisterKappaMeleeAIProperties() {
  RegisterFieldProperty("KappaMeleeAI", "EnergyRecovery", &KappaMeleeAI::energyRecovery);
  RegisterFieldProperty("KappaMeleeAI", "PatrolRadius", &KappaMeleeAI::patrolRadius);
  RegisterFieldProperty("KappaMeleeAI", "SightRange", &KappaMeleeAI::sightRange);
  RegisterFieldProperty("KappaMeleeAI", "AttackRange", &KappaMeleeAI::attackRange);
  RegisterFieldProperty("KappaMeleeAI", "AttackDuration", &KappaMeleeAI::attackDuration);
  RegisterFieldProperty("KappaMeleeAI", "DropOrb", &KappaMeleeAI::dropOrb);
  return 0;
}

namespace {
const int registered = RegisterKappaMeleeAIProperties();
}

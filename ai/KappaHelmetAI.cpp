/*
 * Drives a Kappa that closes in on the player and swings. Update runs the tree through the base
 * gate; a true test leads left, a false one right, and the tests themselves change `state`.
 * IsPlayerInRange starts the swing and sets AI_IDLE at once, so the idle clock runs while the
 * attack animation plays, and the animation's end callback decides the hit. The tree stays shut
 * until "emerge" has ended and OnEmerged has set the flag that opens the gate.
 */
#include "ai/KappaHelmetAI.h"

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/AIManager.h"
#include "engine/GameObject.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "render/AnimationSpriteCom.h"

namespace {
constexpr float kHitReachFactor = 1.5f;  // on the squared range, judged when the swing ends
}

// The walk timer calls back into this object, so it has to be removed before the object goes. The
// base destructor frees the tree afterwards.
KappaHelmetAI::~KappaHelmetAI() {
  TimerManager::Instance().RemoveOwner(static_cast<const void*>(this));
}

void KappaHelmetAI::Initialize() {
  BuildTree();
  TimerManager& timers = TimerManager::Instance();
  clock = timers.AddTimer<KappaAI>();
  walkTimer = timers.AddTimer<KappaHelmetAI>(this, &KappaHelmetAI::OnWalkTimer, 1.0f, 1);
  AIManager::Instance().Add(this);
  splashEffect = EnemyKit::CreateSplashEffect();
  stunEffect = EnemyKit::CreateStunEffect();
  deathEffect = EnemyKit::CreateDeathEffect();
  sprite = owner ? owner->GetComponent<AnimationSpriteCom>() : nullptr;
  if (sprite) {
    if (Animation* a = sprite->FindAnimation("emerge")) a->onEnd = [this]() { OnEmerged(); };
    if (Animation* a = sprite->FindAnimation("attack")) a->onEnd = [this]() { OnAttackEnd(); };
  }
  // Holds until OnEmerged lifts it, so the Kappa cannot be hurt while still coming out.
  EnemyKit::SetInvulnerable(owner, true);
  walkReady = true;
  splashPending = false;
}

void KappaHelmetAI::BuildTree() {
  delete tree;
  tree = new DecisionTree(this);
  tree->SetRoot("Are you dead?", [this]() { return EnemyKit::IsDead(owner); });
  tree->AddLeft(1, 2, "DIE", [this]() { return Die(true); });
  tree->AddRight(1, 3, "Are you stunned?", [this]() { return state == AI_STUNNED; });
  tree->AddLeft(3, 4, "STUN", [this]() { return Stun(); });
  tree->AddRight(3, 5, "Are you jumping?", [this]() { return jumping; });
  tree->AddLeft(5, 6, "JUMP", [this]() { return Leap(); });
  tree->AddRight(5, 7, "Are you done idling?", [this]() { return IsDoneIdling(); });
  tree->AddLeft(7, 8, "Is playing in range?", [this]() { return IsPlayerInRange(); });
  tree->AddRight(7, 9, "IDLE", [this]() {
    EnemyKit::Start(clock);
    return false;
  });
  // Nothing is left to do here: the IsPlayerInRange test has already started the swing or the
  // halt.
  tree->AddLeft(8, 10, "ATTACK", []() { return false; });
  tree->AddRight(8, 11, "Walk towards player", [this]() { return WalkTowardsPlayer(); });
}

void KappaHelmetAI::Update(float) { UpdateGate(emerged); }

void KappaHelmetAI::OnSlowTime(bool on) { FocusEffect(emerged, on); }

void KappaHelmetAI::OnBelowWater(Vector2D playerPosition) { LeapUnder(playerPosition); }

// Squared, to compare with attackRange * attackRange without a root. A missing object gives 0,
// which reads as in range for a nonzero attackRange, so OnAttackEnd checks both objects first.
float KappaHelmetAI::DistanceSquaredToTarget() const {
  if (!owner || !target) return 0.0f;
  return EnemyKit::DistanceSquared(target->GetPosition(), owner->GetPosition());
}

bool KappaHelmetAI::IsPlayerInRange() {
  if (state == AI_ATTACKING) return true;
  if (state != AI_READY) return false;
  // Nearly in line with a player on another floor, the Kappa halts and idles without a swing.
  if (IsAboveOrBelow(10)) {
    state = AI_IDLE;
    EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
    return true;
  }
  if (static_cast<float>(attackRange * attackRange) > DistanceSquaredToTarget()) {
    state = AI_IDLE;
    if (sprite) sprite->Play("attack", true, true);
    EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
    return true;
  }
  return false;
}

bool KappaHelmetAI::WalkTowardsPlayer() {
  if (IsAboveOrBelow(10) && sprite) sprite->Play("idle", false, true);
  if (!walkReady || !owner || !target) return false;
  const float dx = target->GetPosition().x - owner->GetPosition().x;
  EnemyKit::SetVelocityX(owner, (dx >= 0.0f ? 1.0f : -1.0f) * EnemyKit::MoveSpeed(owner));
  if (sprite) {
    sprite->Play("walk", false, true);
    sprite->SetFlip(dx > 0.0f);
  }
  // Speed and direction now hold until OnWalkTimer, so the Kappa can walk past the player before
  // it turns.
  walkReady = false;
  if (walkTimer) walkTimer->Start();
  return false;
}

void KappaHelmetAI::OnAttackEnd() {
  state = AI_IDLE;
  if (!owner || !target) return;
  // With attackRange 100 the swing starts below 10000, a distance of 100, and still hits below
  // 15000, a distance of about 122, so a small step back does not escape it.
  const float reach = kHitReachFactor * static_cast<float>(attackRange * attackRange);
  if (DistanceSquaredToTarget() < reach) {
    EnemyKit::HurtPlayer(target, EnemyKit::Damage(owner),
                           static_cast<float>(EnemyKit::Truncate(owner->GetPosition().x)));
  }
}

void KappaHelmetAI::OnEmerged() {
  emerged = true;
  EnemyKit::SetInvulnerable(owner, false);
  state = AI_READY;
}

void KappaHelmetAI::OnWalkTimer() { walkReady = true; }

int RegisterKappaHelmetAIProperties() {
  RegisterFieldProperty("KappaHelmetAI", "EnergyRecovery", &KappaHelmetAI::energyRecovery);
  RegisterFieldProperty("KappaHelmetAI", "AttackRange", &KappaHelmetAI::attackRange);
  return 0;
}

namespace {
// Initialising this constant registers the properties during static initialisation, without a call
// from elsewhere.
const int registered = RegisterKappaHelmetAIProperties();
}

/*
 * Cycles a Kappa between its shell and the open through animation ends and one timer: OnEmerged
 * plays "attack", OnAttackEnd arms the throw and starts the hide timer, OnHideTimer plays "hide",
 * and OnHidden marks the Kappa as down. The tree closes the loop by calling Emerge while the
 * player is in sight and Hide otherwise. `up` holds from the start of an emergence to the end of a
 * hide, `hiding` means the tree asked for the hide, and `raised` lets the tree run.
 */
#include "ai/KappaShieldAI.h"

#include <cmath>

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/AIManager.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/PropertyRegistration.h"
#include "engine/TimerManager.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"
#include "render/SpriteComponent.h"

namespace {
constexpr const char* kShootSound = "resources/audio/KAPPASHOOT.wav";
}

KappaShieldAI::~KappaShieldAI() {
  TimerManager::Instance().RemoveOwner(static_cast<const void*>(this));
}

void KappaShieldAI::Initialize() {
  BuildTree();
  TimerManager& timers = TimerManager::Instance();
  clock = timers.AddTimer<KappaAI>();
  hideTimer = timers.AddTimer<KappaShieldAI>(this, &KappaShieldAI::OnHideTimer, 1.0f, 1);
  AIManager::Instance().Add(this);
  stunEffect = EnemyKit::CreateStunEffect();
  deathEffect = EnemyKit::CreateDeathEffect();
  sprite = owner ? owner->GetComponent<AnimationSpriteCom>() : nullptr;
  if (sprite) {
    if (Animation* a = sprite->FindAnimation("emerge")) a->onEnd = [this]() { OnEmerged(); };
    if (Animation* a = sprite->FindAnimation("hide")) a->onEnd = [this]() { OnHidden(); };
    if (Animation* a = sprite->FindAnimation("attack")) a->onEnd = [this]() { OnAttackEnd(); };
  }
  up = true;
  hiding = false;
  raised = false;
  EnemyKit::SetInvulnerable(owner, true);
  state = AI_READY;
}

void KappaShieldAI::BuildTree() {
  delete tree;
  tree = new DecisionTree(this);
  tree->SetRoot("Are you dead?", [this]() { return EnemyKit::IsDead(owner); });
  tree->AddLeft(1, 2, "DIE", [this]() {
    // A pending OnHideTimer would play "hide" over the death, so the timer is stopped first.
    if (hideTimer) hideTimer->Stop();
    return Die(true);
  });
  tree->AddRight(1, 3, "Are you stunned?", [this]() { return state == AI_STUNNED; });
  tree->AddLeft(3, 4, "STUN", [this]() { return Stun(); });
  tree->AddRight(3, 5, "Are you done idling?", [this]() { return IsDoneIdling(); });
  // While `hiding` is set the range test is skipped, so a hide begun by the tree runs on to
  // OnHidden even if the player comes back.
  tree->AddLeft(5, 6, "Are you doing hide?", [this]() { return hiding; });
  tree->AddRight(5, 7, "IDLE", [this]() {
    EnemyKit::Start(clock);
    return false;
  });
  tree->AddLeft(6, 8, "HIDE", [this]() { return Hide(); });
  tree->AddRight(6, 9, "Is Player in Range?", [this]() { return IsPlayerInRange(); });
  tree->AddLeft(9, 10, "EMERGE", [this]() { return Emerge(); });
  tree->AddRight(9, 11, "HIDE", [this]() { return Hide(); });
}

void KappaShieldAI::Update(float) { UpdateGate(raised); }

void KappaShieldAI::OnSlowTime(bool on) { FocusEffect(raised, on); }

bool KappaShieldAI::IsPlayerInRange() {
  if (hiding || !owner || !target) return false;
  const float sight = static_cast<float>(sightRange * sightRange);
  if (!(sight > EnemyKit::DistanceSquared(target->GetPosition(), owner->GetPosition()))) return false;
  // The throw sits inside the test because the Emerge leaf that follows does nothing while `up` is
  // set.
  if (canShoot) Throw();
  return true;
}

// Relies on IsPlayerInRange having checked owner and target.
void KappaShieldAI::Throw() {
  // Cleared before the spawn, so a failed spawn uses up the throw too; OnAttackEnd sets it again.
  canShoot = false;
  GameObject* spear = EnemyKit::Spawn(kSpear);
  if (!spear) return;
  const Vector2D from = owner->GetPosition();
  spear->SetPosition(from);
  EnemyKit::SetArrowDamage(spear, 1);
  if (SpriteComponent* look = EnemyKit::FirstSprite(spear)) look->SetFlip(true);
  AudioManager::Instance().PlaySound(kShootSound, 0.2f);
  const Vector2D d = target->GetPosition() - from;
  // Scaling by shotSpeed / length gives the same speed at any distance: d = (30, 40) has length
  // 50, and shotSpeed 200 makes it (120, 160).
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // A player right on the Kappa gives no direction: the spear stays put.
  const Vector2D velocity = length > 0.0f ? d * (static_cast<float>(shotSpeed) / length) : Vector2D();
  if (auto* body = spear->GetComponent<PhysicsCom>()) body->velocity = velocity;
}

bool KappaShieldAI::Emerge() {
  // `up` is set as the animation starts, so the following frames do not start it again.
  if (!up) {
    up = true;
    if (sprite) sprite->Play("emerge", false, true);
  }
  return false;
}

bool KappaShieldAI::Hide() {
  if (up) {
    if (sprite) sprite->Play("hide", false, true);
    hiding = true;
  }
  return false;
}

void KappaShieldAI::OnEmerged() {
  // The hide callbacks leave this true: clearing it in the shell would shut the gate, and the tree
  // could no longer call Emerge.
  raised = true;
  if (sprite) sprite->Play("attack", false, true);
  EnemyKit::SetInvulnerable(owner, false);
  if (sprite && owner && target) sprite->SetFlip(target->GetPosition().x > owner->GetPosition().x);
}

void KappaShieldAI::OnAttackEnd() {
  if (hideTimer) hideTimer->Start();
  canShoot = true;
}

void KappaShieldAI::OnHideTimer() {
  if (sprite) sprite->Play("hide", false, true);
}

void KappaShieldAI::OnHidden() {
  up = false;
  hiding = false;
  // Protection returns when the animation has ended, so the Kappa can still be hurt while ducking.
  EnemyKit::SetInvulnerable(owner, true);
}

int RegisterKappaShieldAIProperties() {
  RegisterFieldProperty("KappaShieldAI", "EnergyRecovery", &KappaShieldAI::energyRecovery);
  RegisterFieldProperty("KappaShieldAI", "SightRange", &KappaShieldAI::sightRange);
  RegisterFieldProperty("KappaShieldAI", "ShotSpeed", &KappaShieldAI::shotSpeed);
  return 0;
}

namespace {
const int registered = RegisterKappaShieldAIProperties();
}

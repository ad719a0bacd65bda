/*
 * Runs the behaviour common to the Kappas, on top of a decision tree that the derived classes
 * build and this class frees. The derived Update calls UpdateGate, which runs the tree; its nodes
 * call Stun, Die, IsDoneIdling and Leap, while `state`, `clock` and the leap fields carry progress
 * from frame to frame. Stun and Leap do one slice of work per call, so they last as long as the
 * tree keeps coming back to them. A leap must begin with StartLeap, which switches off the
 * collider and gravity that Leap restores on landing.
 */
#include "ai/KappaAI.h"

#include <cmath>

#include "ai/DecisionTree.h"
#include "ai/EnemyKit.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

KappaAI::~KappaAI() { delete tree; }

void KappaAI::UpdateGate(bool emerged) {
  EnemyKit::EnablePhysics(owner, !Global::slowDownTime);
  // Die sets AI_DEAD, so this return keeps the death from being played again on later frames.
  if (Global::slowDownTime || state == AI_DEAD) return;
  if (target && emerged && tree) tree->Run();
  if (sprite) EnemyKit::SyncTakeHitFacing(owner, sprite->IsFlipped());
}

void KappaAI::FocusEffect(bool emerged, bool on) {
  if (emerged) EnemyKit::SetFocusEffect(owner, on);
}

bool KappaAI::Stun() {
  // The entry work runs once per stun. Idling uses the same clock, hence the Stop before the stun
  // is timed.
  if (!stunStarted) {
    stunStarted = true;
    EnemyKit::ShowSprite(stunEffect, true);
    EnemyKit::Stop(clock);
    EnemyKit::SetVelocity(owner, Vector2D(0.0f, 0.0f));
    EnemyKit::OnHit(owner);
  }
  EnemyKit::Start(clock);
  if (owner) EnemyKit::MoveTo(stunEffect, owner->GetPosition());
  if (EnemyKit::Time(clock) >= kStunSeconds) {
    EnemyKit::Stop(clock);
    stunStarted = false;
    EnemyKit::ShowSprite(stunEffect, false);
    state = AI_READY;
  }
  return false;
}

bool KappaAI::Die(bool dropOrb) {
  const Vector2D at = owner ? owner->GetPosition() : Vector2D();
  EnemyKit::StartDeathBurst(owner);
  state = AI_DEAD;
  AudioManager::Instance().PlaySound(EnemyKit::kKappaDeathSound, 0.3f);
  EnemyKit::FallDead(*this, stunEffect, deathEffect, at, dropOrb);
  return false;
}

bool KappaAI::IsDoneIdling() {
  if (state != AI_IDLE) return true;
  if (EnemyKit::Time(clock) >= kIdleSeconds) {
    EnemyKit::Stop(clock);
    state = AI_READY;
    return true;
  }
  return false;
}

bool KappaAI::IsAboveOrBelow(int reach) const {
  if (!target || !owner) return false;
  const auto* collider = target->GetComponent<ColliderComponent>();
  const AABB* box = collider ? collider->GetFirstAABB() : nullptr;
  if (!box || !(box->contactSides & 4)) return false;
  const Vector2D them = target->GetPosition();
  const Vector2D me = owner->GetPosition();
  // With reach 10, a player 9 to the side and 201 higher or lower passes; 10 to the side or 200 in
  // height fails.
  return std::fabs(them.x - me.x) < static_cast<float>(reach) &&
         std::fabs(them.y - me.y) > static_cast<float>(kFloorGap);
}

void KappaAI::StartLeap(float targetY) {
  jumping = true;
  jumpTargetY = EnemyKit::Truncate(targetY);
  if (sprite) sprite->Play("jump", false, true);
  EnemyKit::SetVelocity(owner, Vector2D(0.0f, kLeapSpeed));
  if (auto* collider = owner ? owner->GetComponent<ColliderComponent>() : nullptr) collider->SetActive(false);
  if (auto* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr) body->useGravity = false;
}

bool KappaAI::Leap() {
  if (!owner) return false;
  const int y = EnemyKit::Truncate(owner->GetPosition().y);
  if (y < jumpTargetY) {
    // True in the frame where y goes from below 84 to 84 or more, for example lastY 80 and y 90.
    // lastY then becomes 90, so the splash is not repeated.
    if (y > kWaterLine - 1 && lastY < kWaterLine && splashPending) {
      EnemyKit::PlaySplash(splashEffect, owner->GetPosition());
      AudioManager::Instance().PlaySound(EnemyKit::kKappaSplashSound, 0.5f);
    }
    lastY = y;
    return false;
  }
  jumping = false;
  splashPending = false;
  if (sprite) sprite->Play("land", false, true);
  if (auto* body = owner->GetComponent<PhysicsCom>()) body->useGravity = true;
  if (auto* collider = owner->GetComponent<ColliderComponent>()) collider->SetActive(true);
  state = AI_IDLE;
  return false;
}

void KappaAI::LeapUnder(const Vector2D& playerPosition) {
  if (!owner || !target || jumping || !IsAboveOrBelow(640)) return;
  StartLeap(target->GetPosition().y);
  owner->SetPositionX(playerPosition.x);
  // Leaps begun by StartLeap alone leave this false, so they cross the water line without a
  // splash.
  splashPending = true;
}

#include "ai/KappaAI.h"

#include <cmath>

#include "ai/DecisionTree.h"
#include "ai/EnemyFrame.h"
#include "engine/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/Global.h"
#include "physics/AABB.h"
#include "physics/ColliderComponent.h"
#include "physics/PhysicsCom.h"
#include "render/AnimationSpriteCom.h"

KappaAI::~KappaAI() { delete tree; }

void KappaAI::UpdateGate(bool emerged) {
  EnemyFrame::EnablePhysics(owner, !Global::slowDownTime);
  if (Global::slowDownTime || state == AI_DEAD) return;
  if (target && emerged && tree) tree->Run();
  if (sprite) EnemyFrame::SyncTakeHitFacing(owner, sprite->IsFlipped());
}

void KappaAI::FocusEffect(bool emerged, bool on) {
  if (emerged) EnemyFrame::SetFocusEffect(owner, on);
}

bool KappaAI::Stun() {
  if (!stunStarted) {
    stunStarted = true;
    EnemyFrame::ShowSprite(stunEffect, true);
    EnemyFrame::Stop(clock);
    EnemyFrame::SetVelocity(owner, Vector2D(0.0f, 0.0f));
    EnemyFrame::OnHit(owner);
  }
  EnemyFrame::Start(clock);
  if (owner) EnemyFrame::MoveTo(stunEffect, owner->GetPosition());
  if (EnemyFrame::Time(clock) >= kStunSeconds) {
    EnemyFrame::Stop(clock);
    stunStarted = false;
    EnemyFrame::ShowSprite(stunEffect, false);
    state = AI_READY;
  }
  return false;
}

bool KappaAI::Die(bool dropOrb) {
  const Vector2D at = owner ? owner->GetPosition() : Vector2D();
  EnemyFrame::StartDeathBurst(owner);
  state = AI_DEAD;
  AudioManager::Instance().PlaySound(EnemyFrame::kKappaDeathSound, 0.3f);
  EnemyFrame::OnHit(owner);
  EnemyFrame::ShowSprite(stunEffect, false);
  EnemyFrame::PlaySplatter(deathEffect, at);
  if (dropOrb) EnemyFrame::DropOrb(at);
  EnemyFrame::NotifyCamera(*this);
  EnemyFrame::CountKill();
  return false;
}

bool KappaAI::IsDoneIdling() {
  if (state != AI_IDLE) return true;
  if (EnemyFrame::Time(clock) >= kIdleSeconds) {
    EnemyFrame::Stop(clock);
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
  return std::fabs(them.x - me.x) < static_cast<float>(reach) &&
         std::fabs(them.y - me.y) > static_cast<float>(kFloorGap);
}

void KappaAI::StartLeap(float targetY) {
  jumping = true;
  jumpTargetY = EnemyFrame::Truncate(targetY);
  if (sprite) sprite->Play("jump", false, true);
  EnemyFrame::SetVelocity(owner, Vector2D(0.0f, kLeapSpeed));
  if (auto* collider = owner ? owner->GetComponent<ColliderComponent>() : nullptr) collider->SetActive(false);
  if (auto* body = owner ? owner->GetComponent<PhysicsCom>() : nullptr) body->useGravity = false;
}

bool KappaAI::Leap() {
  if (!owner) return false;
  const int y = EnemyFrame::Truncate(owner->GetPosition().y);
  if (y < jumpTargetY) {
    if (y > kWaterLine - 1 && lastY < kWaterLine && splashPending) {
      EnemyFrame::PlaySplash(splashEffect, owner->GetPosition());
      AudioManager::Instance().PlaySound(EnemyFrame::kKappaSplashSound, 0.5f);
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
  splashPending = true;
}
